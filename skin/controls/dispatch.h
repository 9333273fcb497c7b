// Which skinning subclasser each child control of a skinned window gets. Controls of ours are
// tried against an ordered table of rules, raw child windows of a dialog against a table of
// window classes; a rule names a kind, and a table of kinds says how each is skinned. A new
// kind of control joins with one row in each.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/classes.h"
#include "ui/controls.h"

namespace skin {

class TSkinControl;
class TSkinData;
class TWinSkinForm;

// How a kind of control of ours is skinned; a kind without a skinner leaves it native.
struct TSkinKind {
    const char* Name;
    void (*Skin)(TWinSkinForm& form, ui::TComponent& component);
};
const std::vector<TSkinKind>& SkinKinds();

// rmScrollBars: a windowed control with scroll bars of its own (style bits, a list, a memo, a
// tree, Tag 55 or a scroll box).
enum TRuleMatch { rmClass, rmName, rmSkin3rd, rmScrollBars };
constexpr int kNoMember = -1;

// One rule for the components of a form of ours, tried in table order. A rule matches by class
// (the class or a descendant), by exact upper-case class name, or by the skin data's Skin3rd
// lines. It needs its SkinControls member (kNoMember: none); with the member off the later rules are
// tried, unless FinishedWhenOff. EarlierKind replaces Kind in the earlier release.
struct TComponentRule {
    TRuleMatch Match;
    const char* ClassName;
    int Member;
    const char* Kind;
    bool WalkChildren = false;
    bool FinishedWhenOff = false;
    const char* EarlierKind = nullptr;
    const char* SetTrue = nullptr;  // an enumerated property set "True" before skinning
    bool NeedsTabs = false;         // the skin must have a Tabs element
};
const std::vector<TComponentRule>& ComponentRules();
bool HasScrollBars(const ui::TComponent& component);

// A Skin3rd kind: the SkinControls member it needs and the kind it gives.
struct TSkin3rdKind {
    const char* Name;
    int Member;
    const char* Kind;
    const char* SetTrue = nullptr;
    bool Earlier = true;  // the earlier release knows it too
    bool NeedsTabs = false;
};
const std::vector<TSkin3rdKind>& Skin3rdKinds();

// The decision for one component: the kind it gets (null: it stays native), whether its own
// components are walked, and the property set before.
struct TDispatchChoice {
    const char* Kind = nullptr;
    bool WalkChildren = false;
    const char* SetTrue = nullptr;
};
// Tag mod 100, truncated as the class library divides, names the components left native.
bool DisabledByTag(int tag, int disableTag);
// The kind part of the first Skin3rd line whose text starts with the class name and "=",
// in lower case and at most 50 characters; empty when there is none.
std::string Skin3rdKindOf(const ui::TStringList& lines, const std::string& className);
// The rules from the fixed names on; the component's own tests (tag, handled, the program's
// event) come before.
TDispatchChoice ChooseComponentKind(const TSkinData& skinData, const ui::TComponent& component);
// A raw child window's class (lower case) and the kind its style gives (null: none).
struct TRawRule {
    const char* ClassName;
    const char* (*KindOf)(DWORD style);
};
const std::vector<TRawRule>& RawRules();
// The kind of a raw child window by its class and style; null for none.
const char* RawChildKind(const std::string& lowerClass, DWORD style);

// How a raw child of a kind is skinned: the subclasser, owned by the window, and whether it
// serves the window's first child instead (the combo box inside an extended one).
struct TRawKind {
    const char* Name;
    TSkinControl* (*Make)(TWinSkinForm& form);
    bool InnerChild = false;
};
const std::vector<TRawKind>& RawKinds();

// Sets an enumerated published property (Boolean included) by the name of its value; a
// missing property, or one of another kind, is left alone.
void SetEnumPropByName(ui::TComponent& component, const std::string& name, const std::string& value);
bool IsControlHandled(const TWinSkinForm& form, ui::TComponent& component);
TSkinControl* FindSkinControlByHandle(const TWinSkinForm& form, HWND window);

// What the skinned window calls when it attaches: a form's components, a raw window's children.
void SkinComponentsOf(TWinSkinForm& form, ui::TWinControl& container);
void SkinComponent(TWinSkinForm& form, ui::TComponent& component, ui::TWinControl& container);
void SkinChildWindows(TWinSkinForm& form);
void SkinChildWindow(TWinSkinForm& form, HWND window);

}  // namespace skin
