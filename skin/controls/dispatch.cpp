/*
 * Decides which skinning subclasser each child of a skinned window gets, and attaches it. For
 * components, SkinComponentsOf walks a container's owned components. SkinComponent runs the tag,
 * already-handled, handle and program-event tests, then ChooseComponentKind tries ComponentRules
 * in order. The chosen kind name is looked up in SkinKinds, whose function builds and attaches the
 * skinner and may walk the component's own components. For raw windows, SkinChildWindows hands
 * each child window to SkinChildWindow, which maps class and style through RawRules to a name in
 * RawKinds. Every table is a function-local static built on first use.
 */
#include "dispatch.h"

#include <algorithm>

#include "bitbutton.h"
#include "box.h"
#include "checkradio.h"
#include "combobox.h"
#include "edit.h"
#include "groupbox.h"
#include "header.h"
#include "progress.h"
#include "scrollbar.h"
#include "sizer.h"
#include "skin/skindata.h"
#include "skin/skinform.h"
#include "skin/skinmanager.h"
#include "speedbutton.h"
#include "statusbar.h"
#include "tabs.h"
#include "tabset.h"
#include "trackbar.h"
#include "ui/comctrls.h"
#include "ui/listbox.h"
#include "ui/memo.h"
#include "ui/scrollbox.h"
#include "ui/sysutils.h"
#include "updown.h"

namespace skin {

namespace {

// The skinner is created with the component as its owner and draws through the form's shared
// control canvas.
template <class T>
void AttachOwned(TWinSkinForm& form, ui::TComponent& component, bool recolor) {
    auto* skinner = new T(&component);
    skinner->AttachControl(&form, form.SkinData, recolor, &form.ControlCanvas);
}

// Recolor is fixed per table row, so each row's function pointer carries its own setting.
template <class T, bool Recolor>
void Attach(TWinSkinForm& form, ui::TComponent& component) {
    AttachOwned<T>(form, component, Recolor);
}

// Speed buttons are attached as graphic controls, and they get no recolor setting.
void AttachSpeedButton(TWinSkinForm& form, ui::TComponent& component) {
    (new TSkinSpeedButton(&component))->AttachGraphicControl(&form, form.SkinData, &form.ControlCanvas);
}

// The kinds attached by window need a window: a Skin3rd line may name a class without one,
// which then stays native.
template <class T>
void AttachWindow(TWinSkinForm& form, ui::TComponent& component, ui::TComponent* owner) {
    // A component that is not windowed is skipped. The owner passed in may be the component or the
    // skinned window, and the subclasser attaches to the control's handle.
    if (auto* control = dynamic_cast<ui::TWinControl*>(&component))
        (new T(owner))->AttachHandle(control->Handle(), form.SkinData, &form, &form.ControlCanvas);
}

void AttachEdit(TWinSkinForm& form, ui::TComponent& component) { AttachWindow<TSkinEdit>(form, component, &component); }

// The status bar's own grip would lie under the skin's.
void AttachStatusBar(TWinSkinForm& form, ui::TComponent& component) {
    if (auto* bar = dynamic_cast<ui::TStatusBar*>(&component)) bar->SetSizeGrip(false);
    // A component that is not a status bar is still attached; only the grip setting is skipped.
    AttachOwned<TSkinStatusBar>(form, component, false);
}

// Each button of the group is skinned as its kind when that kind is on; the group as a group box.
template <class T, TSkinControlType Member>
void AttachButtonGroup(TWinSkinForm& form, ui::TComponent& component) {
    auto* group = dynamic_cast<ui::TWinControl*>(&component);
    if (group && form.SkinData->Has(Member))
        for (ui::TControl* child : std::vector<ui::TControl*>(group->Controls())) AttachOwned<T>(form, *child, false);
    AttachOwned<TSkinGroupBox>(form, component, true);
}

// A tab or page control is subclassed as a window; a page control's skinner belongs to the
// skinned window, a tab control's to the control.
template <bool OwnedByWindow>
void AttachTab(TWinSkinForm& form, ui::TComponent& component) {
    AttachWindow<TSkinTab>(form, component, OwnedByWindow ? static_cast<ui::TComponent*>(&form) : &component);
}

// A header of ours looks like the header of a list view, which the list view's skinner dresses.
void AttachHeader(TWinSkinForm& form, ui::TComponent& component) {
    AttachWindow<TSkinHeaderCtrl>(form, component, &component);
}

template <class T, bool OwnsNcButtons>
void AttachScroll(TWinSkinForm& form, ui::TComponent& component) {
    if (auto* control = dynamic_cast<ui::TWinControl*>(&component))
        (new T(&component))->AttachScrollControl(control, form.SkinData, OwnsNcButtons, &form, &form.ControlCanvas);
}

// A grid's fixed cells take the skin's face colour.
void AttachGrid(TWinSkinForm& form, ui::TComponent& component) {
    // The colour is passed as its decimal integer text.
    component.SetPropText("FixedColor", std::to_string(form.SkinData->Colours.ButtonFace));
    AttachScroll<TSkinScrollbar, true>(form, component);
}

// The up-down form of the picker is an edit with arrows, the drop-down form a combo box.
void AttachDateTimePicker(TWinSkinForm& form, ui::TComponent& component) {
    // A picker without a DateMode property reads as "", so it gets the combo box.
    if (component.GetPropText("DateMode").value_or("") == "dmUpDown")
        AttachOwned<TSkinEdit>(form, component, false);
    else
        AttachOwned<TSkinComBox>(form, component, false);
}

template <class T>
TSkinControl* MakeRaw(TWinSkinForm& form) {
    // Raw-window skinners are owned by the skinned window, since a raw child has no component to
    // own them.
    return new T(&form);
}

}  // namespace

// Each name here is a Kind used by the rules. A rule kind with no row here, such as "nil", finds
// nothing in FindKind, so the component stays native, though WalkChildren still applies.
const std::vector<TSkinKind>& SkinKinds() {
    static const std::vector<TSkinKind> kinds{
        {"button", Attach<TSkinButton, false>},
        {"bitbtn", Attach<TSkinBitButton, false>},
        {"speedbutton", AttachSpeedButton},
        {"checkbox", Attach<TSkinCheckBox, false>},
        {"radiobutton", Attach<TSkinRadioButton, false>},
        {"radiogroup", AttachButtonGroup<TSkinRadioButton, xcRadioButton>},
        {"checkgroup", AttachButtonGroup<TSkinCheckBox, xcCheckBox>},
        {"groupbox", Attach<TSkinGroupBox, true>},
        {"panel", Attach<TSkinBox, true>},
        {"trackbar", Attach<TSkinTrackBar, false>},
        {"updown", Attach<TSkinUpDown, false>},
        {"statusbar", AttachStatusBar},
        {"progress", Attach<TSkinProgress, false>},
        {"combobox", Attach<TSkinComBox, false>},
        {"edit", AttachEdit},
        {"tab", AttachTab<false>},
        {"pagecontrol", AttachTab<true>},
        {"tabset", Attach<TSkinTab31, false>},
        {"header", AttachHeader},
        {"scrollbar", AttachScroll<TSkinScrollbar, true>},
        {"scrollbar-native-buttons", AttachScroll<TSkinScrollbar, false>},
        {"listview", AttachScroll<TSkinListView, false>},
        {"grid", AttachGrid},
        {"scrollbarcontrol", Attach<TSkinScControl, false>},
        {"datetimepicker", AttachDateTimePicker},
    };
    return kinds;
}

// The order is the order of the tests: earlier rows win.
const std::vector<TComponentRule>& ComponentRules() {
    // Fields run Match, ClassName, Member, Kind, then WalkChildren, FinishedWhenOff, EarlierKind,
    // SetTrue, NeedsTabs. The rmSkin3rd row follows the four fixed "nil" names and TTabControl, so
    // those win over a Skin3rd line, and a Skin3rd line wins over every later row. rmScrollBars
    // sits before TButton and TCustomEdit, so a button with Tag 55 becomes "scrollbar". TBitBtn is
    // FinishedWhenOff: with its member off it stays native instead of trying later rows.
    static const std::vector<TComponentRule> rules{
        {rmName, "TDBCOMBOBOXEH", kNoMember, "nil"},
        {rmName, "TQRPREVIEW", kNoMember, "nil"},
        {rmName, "TFRDESIGNERPAGE", kNoMember, "nil"},
        {rmName, "TFRPBOX", kNoMember, "nil"},
        {rmClass, "TTabControl", xcTab, "tab", false, false, nullptr, nullptr, true},
        {rmSkin3rd, nullptr, kNoMember, nullptr},
        {rmName, "TTABSET", xcTab, "tabset", false, false, nullptr, nullptr, true},
        {rmName, "TTABBEDNOTEBOOK", xcTab, "tab", false, false, nullptr, nullptr, true},
        {rmName, "TMVCPANEL", kNoMember, "nil", true},
        {rmClass, "TPageControl", xcTab, "pagecontrol", false, false, nullptr, nullptr, true},
        {rmClass, "TCustomCheckBox", xcCheckBox, "checkbox"},
        {rmName, "TTRACKBAR", xcButton, "trackbar"},
        {rmName, "TUPDOWN", xcButton, "updown"},
        {rmClass, "TCustomRadioGroup", xcRadioButton, "radiogroup", false, false, "panel"},
        {rmName, "TDBNAVIGATOR", xcPanel, "panel", false, false, nullptr, "Flat"},
        {rmClass, "TCustomGroupBox", xcPanel, "groupbox", true, false, "panel"},
        {rmClass, "TRadioButton", xcRadioButton, "radiobutton"},
        {rmClass, "TStatusBar", xcStatusBar, "statusbar"},
        {rmClass, "TProgressBar", xcProgress, "progress"},
        {rmClass, "TScrollBar", xcScrollbar, "scrollbarcontrol"},
        {rmClass, "TCustomComboBox", xcCombo, "combobox"},
        {rmName, "TDATETIMEPICKER", xcEdit, "datetimepicker"},
        {rmName, "TRICHEDIT", xcScrollbar, "scrollbar"},
        {rmName, "TWWDBRICHEDIT", xcScrollbar, "scrollbar"},
        {rmName, "TDXDBMEMO", xcScrollbar, "scrollbar"},
        {rmClass, "TBitBtn", xcBitBtn, "bitbtn", false, true},
        {rmClass, "TSpeedButton", xcSpeedButton, "speedbutton"},
        {rmClass, "TCustomPanel", xcPanel, "panel", true},
        {rmName, "TDXTREELIST", xcScrollbar, "scrollbar-native-buttons"},
        {rmName, "TDXDBTREELIST", xcScrollbar, "scrollbar-native-buttons"},
        {rmName, "TDXDBGRID", xcScrollbar, "scrollbar-native-buttons"},
        {rmClass, "TCustomListView", xcScrollbar, "listview"},
        {rmClass, "THeaderControl", xcScrollbar, "header"},
        {rmClass, "TCustomMemo", xcScrollbar, "scrollbar"},
        {rmClass, "TCustomGrid", xcScrollbar, "grid"},
        {rmScrollBars, nullptr, xcScrollbar, "scrollbar"},
        {rmClass, "TButton", xcButton, "button"},
        {rmClass, "TCustomEdit", xcEdit, "edit"},
        {rmClass, "TCustomFrame", kNoMember, "nil", true},
        {rmClass, "TCustomForm", kNoMember, "panel", true},
    };
    return rules;
}

const std::vector<TSkin3rdKind>& Skin3rdKinds() {
    // Fields run Name, Member, Kind, then SetTrue, Earlier, NeedsTabs. Rows with Earlier false
    // ("nil", "groupbox") are skipped in the earlier release, which leaves such a class native.
    // "nil" gives a kind with no skinner, so it is native in both releases.
    static const std::vector<TSkin3rdKind> kinds{
        {"combobox", xcCombo, "combobox"},
        {"nil", kNoMember, "nil", nullptr, false},
        {"edit", xcEdit, "edit"},
        {"radiobutton", xcRadioButton, "radiobutton"},
        {"panel", xcPanel, "panel", "Transparent"},
        {"trackbar", xcButton, "trackbar", "Transparent"},
        {"button", xcButton, "button"},
        {"tab", xcTab, "tab", nullptr, true, true},
        {"progress", xcProgress, "progress"},
        {"scrollbar", xcScrollbar, "scrollbar"},
        {"groupbox", xcGroupBox, "groupbox", nullptr, false},
        {"radiogroup", xcPanel, "radiogroup"},
        {"checkgroup", xcPanel, "checkgroup"},
        {"checkbox", xcCheckBox, "checkbox"},
    };
    return kinds;
}

const std::vector<TRawKind>& RawKinds() {
    // "comboboxex" sets InnerChild, so its subclasser goes to the extended combo's first child
    // window.
    static const std::vector<TRawKind> kinds{
        {"button", MakeRaw<TSkinButton>},
        {"checkbox", MakeRaw<TSkinCheckBox>},
        {"radiobutton", MakeRaw<TSkinRadioButton>},
        {"combobox", MakeRaw<TSkinComBox>},
        {"comboboxex", MakeRaw<TSkinComBox>, true},
        {"sizer", MakeRaw<TSkinSizer>},
        {"edit", MakeRaw<TSkinEdit>},
        {"tab", MakeRaw<TSkinTab>},
    };
    return kinds;
}

// C++ % truncates toward zero. With disableTag 55, tags 55, 155 and 255 match, but -55 % 100 is
// -55 and does not.
bool DisabledByTag(int tag, int disableTag) { return tag % 100 == disableTag; }

std::string Skin3rdKindOf(const ui::TStringList& lines, const std::string& className) {
    const std::string key = ui::LowerCase(className) + "=";
    for (const std::string& line : lines.Items()) {
        // The line is lower-cased like the key, so the comparison ignores case. Only the first
        // matching line counts.
        if (ui::LowerCase(line).compare(0, key.size(), key) != 0) continue;
        // The '=' is always found, since the prefix ends with it. "TMyGrid=Panel" gives "panel".
        // "tmygrid=" gives "", which the caller treats as no line. Trailing spaces stay, so "panel
        // " matches no kind.
        return ui::LowerCase(line.substr(line.find('=') + 1, 50));
    }
    return {};
}

namespace {

bool Matches(const TComponentRule& rule, const ui::TComponent& component, const std::string& upperName) {
    switch (rule.Match) {
        // The comparison is exact against the upper-case name, so descendants do not match.
        case rmName: return upperName == rule.ClassName;
        case rmClass: return component.InheritsFrom(rule.ClassName);
        case rmScrollBars: return HasScrollBars(component);
        default: return false;
    }
}

// A kind is on when the skin has its element (if it needs one) and, for tabs, the tab pictures.
bool KindOn(const TSkinData& skinData, int member, bool needsTabs) {
    // A kNoMember rule needs no element, so it always passes unless it needs tabs.
    return (member == kNoMember || skinData.Has(TSkinControlType(member))) && (!needsTabs || skinData.Tabs != nullptr);
}

// A class that Skin3rd names is finished by it, whether a kind of it is on or not.
TDispatchChoice ChooseBy3rd(const TSkinData& skinData, const std::string& kind) {
    // An unknown name, an off member, or a name the earlier release lacks all return an empty
    // choice. The class then stays native rather than reaching later rules. WalkChildren is always
    // false here.
    const bool earlier = skinData.Release() == TSkinRelease::Earlier;
    for (const TSkin3rdKind& k : Skin3rdKinds()) {
        if (kind != k.Name || (earlier && !k.Earlier)) continue;
        if (!KindOn(skinData, k.Member, k.NeedsTabs)) continue;
        return {k.Kind, false, k.SetTrue};
    }
    return {};
}

}  // namespace

TDispatchChoice ChooseComponentKind(const TSkinData& skinData, const ui::TComponent& component) {
    const std::string name = ui::UpperCase(component.ClassName());
    const bool earlier = skinData.Release() == TSkinRelease::Earlier;
    for (const TComponentRule& rule : ComponentRules()) {
        // The Skin3rd row only consults the lines. An empty result moves on to the next row; any
        // other result ends the search.
        if (rule.Match == rmSkin3rd) {
            const std::string kind = Skin3rdKindOf(skinData.Skin3rd(), name);
            if (!kind.empty()) return ChooseBy3rd(skinData, kind);
            continue;
        }
        if (!Matches(rule, component, name)) continue;
        if (!KindOn(skinData, rule.Member, rule.NeedsTabs)) {
            // With the member off, a FinishedWhenOff row ends the search with an empty choice,
            // leaving the component native.
            if (rule.FinishedWhenOff) return {};
            continue;
        }
        // In the earlier release a radio group gets "panel" instead of "radiogroup"; a row without
        // an EarlierKind keeps its Kind.
        return {earlier && rule.EarlierKind ? rule.EarlierKind : rule.Kind, rule.WalkChildren, rule.SetTrue};
    }
    return {};
}

namespace {

// Buttons go by their type: owner-drawn, user and group buttons, and types of later
// platforms, stay native.
const char* RawButtonKind(DWORD style) {
    // BS_TYPEMASK keeps only the type bits, so other style flags do not change the kind.
    switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON: case BS_DEFPUSHBUTTON: return "button";
        case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE: return "checkbox";
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: return "radiobutton";
        default: return nullptr;
    }
}

}  // namespace

const std::vector<TRawRule>& RawRules() {
    static const std::vector<TRawRule> rules{
        {"button", RawButtonKind},
        {"combobox", [](DWORD style) -> const char* { return (style & 3) == CBS_SIMPLE ? nullptr : "combobox"; }},
        {"comboboxex32", [](DWORD) -> const char* { return "comboboxex"; }},
        {"scrollbar", [](DWORD) -> const char* { return "sizer"; }},
        {"edit", [](DWORD) -> const char* { return "edit"; }},
        {"systabcontrol32",
         [](DWORD style) -> const char* { return style & TCS_OWNERDRAWFIXED ? nullptr : "tab"; }},
    };
    return rules;
}

const char* RawChildKind(const std::string& lowerClass, DWORD style) {
    // Class names are compared exactly, so the caller passes the class lower-cased. The first row
    // with that name decides, even when its KindOf returns null.
    for (const TRawRule& rule : RawRules())
        if (lowerClass == rule.ClassName) return rule.KindOf(style);
    return nullptr;
}

// Lists, memos, trees and scroll boxes scroll whether their bars show now or not; Tag 55 asks
// for the skin's bars on any other control.
bool HasScrollBars(const ui::TComponent& component) {
    auto* control = dynamic_cast<const ui::TWinControl*>(&component);
    if (!control) return false;
    // A control with no handle yet is tested by class and tag only, as if it had no scroll style.
    const HWND window = control->HandleAllocated() ? control->WindowHandle() : nullptr;
    const LONG style = window ? GetWindowLongA(window, GWL_STYLE) : 0;
    if (style & (WS_HSCROLL | WS_VSCROLL)) return true;
    for (const char* cls : {"TListBox", "TMemo", "TCustomListBox", "TCustomTreeView", "TScrollBox"})
        if (component.InheritsFrom(cls)) return true;
    // Unlike the disable tag, this is an exact 55, not Tag mod 100.
    return component.Tag() == 55;
}

TSkinControl* FindSkinControlByHandle(const TWinSkinForm& form, HWND window) {
    for (TSkinControl* control : form.Controls)
        if (control->Handle == window) return control;
    return nullptr;
}

// A print preview's controls are made later than its window is skinned; the entries of the
// window's own children stand for them.
bool IsControlHandled(const TWinSkinForm& form, ui::TComponent& component) {
    const std::string name = form.Form ? form.Form->Name() : std::string();
    auto* windowed = dynamic_cast<ui::TWinControl*>(&component);
    // Entries tied to a control match by pointer. Entries holding only a window handle match a
    // windowed component's handle.
    for (const TSkinControl* entry : form.Controls) {
        if (entry->Control || entry->GraphicControl) {
            if (entry->Control == &component || entry->GraphicControl == &component) return true;
            continue;
        }
        if (!windowed) continue;
        if (windowed->HandleAllocated()) {
            if (windowed->WindowHandle() == entry->Handle) return true;
            continue;
        }
        // A windowed component without a handle, on meeting the first handle-only entry, counts as
        // handled exactly when the form's name contains "preview" in any case or is one of the
        // listed names. Otherwise it is skinned.
        return ui::LowerCase(name).find("preview") != std::string::npos || name == "TQRStandardPreview" ||
               name == "TppPrintPreview" || name == "TdxfmStdPreview";
    }
    return false;
}

void SetEnumPropByName(ui::TComponent& component, const std::string& name, const std::string& value) {
    try {
        // Only ui::Exception is caught; any other exception reaches the caller.
        component.SetPropText(name, value);
    } catch (const ui::Exception&) {
        // A property of another kind refuses the name: nothing changes.
    }
}

void SkinComponentsOf(TWinSkinForm& form, ui::TWinControl& container) {
    // The form's list is purged before IsControlHandled compares components against it.
    form.PurgeDeadControls();
    // The component list is copied, so the loop visits the components as they were when it
    // started. A walked child is handled by a nested call on its own components.
    const std::vector<ui::TComponent*> components = container.Components();
    for (ui::TComponent* component : components) SkinComponent(form, *component, container);
}

namespace {

bool MakeHandle(ui::TComponent& component) {
    auto* windowed = dynamic_cast<ui::TWinControl*>(&component);
    // Non-windowed components and those that already have a handle pass. Making the handle here
    // lets HasScrollBars read the style bits later.
    if (!windowed || windowed->HandleAllocated()) return true;
    try {
        windowed->HandleNeeded();
        return true;
    } catch (const std::exception&) {
        // If the handle cannot be made, the component is skipped entirely.
        return false;
    }
}

// The program's own choice, when it makes one.
bool SkinByProgram(TWinSkinForm& form, ui::TComponent& component, ui::TWinControl& container) {
    TSkinData& data = *form.SkinData;
    auto* control = dynamic_cast<ui::TControl*>(&component);
    if (!data.OnSkinControl || !control) return false;
    ui::TComponent* skinned = nullptr;
    // The handler gets the upper-case class name and may return a skinner through the last
    // argument. Leaving it null, or returning something that is not a skinner, falls through to
    // the table rules.
    data.OnSkinControl(&form, &data, &container, control, ui::UpperCase(component.ClassName()), skinned);
    auto* skinner = dynamic_cast<TSkinControl*>(skinned);
    if (!skinner) return false;
    // When AddSkinControl returns false, the skinner is attached here with its own Recolor
    // setting.
    if (!form.AddSkinControl(skinner)) skinner->AttachControl(&form, &data, skinner->Recolor, &form.ControlCanvas);
    // Panels the program chose still have their own components skinned.
    if (auto* panel = dynamic_cast<ui::TWinControl*>(&component); panel && component.InheritsFrom("TCustomPanel"))
        SkinComponentsOf(form, *panel);
    return true;
}

const TSkinKind* FindKind(const char* name) {
    for (const TSkinKind& kind : SkinKinds())
        if (std::string(kind.Name) == name) return &kind;
    return nullptr;
}

}  // namespace

void SkinComponent(TWinSkinForm& form, ui::TComponent& component, ui::TWinControl& container) {
    // Each test can end the dispatch, in this order: a disabling tag, an entry already present, a
    // handle that cannot be made, then the program's own choice.
    if (DisabledByTag(component.Tag(), form.SkinData->DisableTag)) return;
    if (IsControlHandled(form, component)) return;
    if (!MakeHandle(component)) return;
    if (SkinByProgram(form, component, container)) return;
    const TDispatchChoice choice = ChooseComponentKind(*form.SkinData, component);
    if (!choice.Kind) return;
    // The property is set before the skinner attaches; a DB navigator, for example, gets Flat set
    // to True.
    if (choice.SetTrue) SetEnumPropByName(component, choice.SetTrue, "True");
    if (const TSkinKind* kind = FindKind(choice.Kind)) kind->Skin(form, component);
    // Children are walked even when the kind has no skinner, so a frame ("nil" with WalkChildren)
    // stays native itself but has its contents skinned.
    if (auto* inner = dynamic_cast<ui::TWinControl*>(&component); inner && choice.WalkChildren)
        SkinComponentsOf(form, *inner);
}

void SkinChildWindows(TWinSkinForm& form) {
    // Only direct children are visited, in z-order from the top. Windows without WS_CHILD are
    // skipped.
    for (HWND child = GetTopWindow(form.Handle); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongA(child, GWL_STYLE) & WS_CHILD) SkinChildWindow(form, child);
}

void SkinChildWindow(TWinSkinForm& form, HWND window) {
    // A handle that already has an entry is not skinned twice.
    if (!window || FindSkinControlByHandle(form, window)) return;
    const char* name = RawChildKind(ui::LowerCase(WindowClassName(window)), DWORD(GetWindowLongA(window, GWL_STYLE)));
    if (!name) return;
    for (const TRawKind& kind : RawKinds()) {
        if (std::string(kind.Name) != name) continue;
        // For an extended combo box the window's first child is skinned; if it has none, nothing
        // is attached.
        const HWND target = kind.InnerChild ? GetTopWindow(window) : window;
        if (!target) return;
        kind.Make(form)->AttachHandle(target, form.SkinData, &form, &form.ControlCanvas);
        return;
    }
}

}  // namespace skin
