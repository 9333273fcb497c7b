/*
 * Unit tests for how ChooseComponentKind picks a skin kind for a component: by class, by class
 * name, by the Tag value 55, by the SkinControls set and by the Skin3rd lines of a TSkinData, with
 * "(native)" meaning no skin. Each control is created with a TForm as its owner. TNamedControl
 * fakes classes the library lacks, and GiveTabs gives the data the tab picture that the tab rules
 * need. Later cases check the default Skin3rd tables of both releases, RawChildKind on raw window
 * classes, HasScrollBars, and that SkinComponent keeps a windowless control out of a frame's
 * Controls.
 */
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "skin/controls/dispatch.h"
#include "skin/skindata.h"
#include "skin/skinform.h"
#include "ui/comctrls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/header.h"
#include "ui/listbox.h"
#include "ui/listview.h"
#include "ui/memo.h"
#include "ui/scrollbar.h"
#include "ui/scrollbox.h"
#include "ui/stdctrls.h"
#include "ui/tabs.h"
#include "ui/tabset.h"

using namespace skin;

namespace {

// A windowed control that answers to any class name: the classes of other component sets that
// the rules name without the class library having them.
class TNamedControl : public ui::TWinControl {
public:
    // Only the address of parent is kept in info_, so the ClassInfo passed in must outlive the
    // control. It defaults to TWinControl; kCustomGrid is passed where a rule must find an
    // ancestor rather than a name.
    TNamedControl(ui::TComponent* owner, const char* name, const ui::ClassInfo& parent = ui::TWinControl::StaticClass())
        : ui::TWinControl(owner), info_{name, &parent, {}} {}
    // Returning info_ makes every class-name check see the given name rather than TWinControl's.
    const ui::ClassInfo& Class() const override { return info_; }

private:
    ui::ClassInfo info_;
};

// A null Kind and the kind "nil" both become "(native)", so each check compares one string for an
// unskinned control.
std::string KindOf(const TSkinData& data, const ui::TComponent& component) {
    const TDispatchChoice choice = ChooseComponentKind(data, component);
    return choice.Kind && std::string(choice.Kind) != "nil" ? choice.Kind : "(native)";
}

// The fake TStringGrid has this as its parent, so the "grid" kind comes from its ancestor and not
// from its own name.
const ui::ClassInfo kCustomGrid{"TCustomGrid", &ui::TWinControl::StaticClass(), {}};

// Without this 50 × 10 Tabs picture, the tab, page control and tab set cases expect "(native)", as
// the plain data in the next test shows.
void GiveTabs(TSkinData& data) {
    data.Tabs = std::make_unique<TDataSkinBorder>();
    data.Tabs->Image.SetSize(50, 10);
}

}  // namespace

TEST_CASE("control dispatch: tabs, headers and scrolling controls by class and name") {
    ui::TForm form(nullptr);
    // Each case gives the expected kind twice: once with a tab picture and once with none.
    struct Case {
        const char* what;
        ui::TComponent* component;
        const char* withTabs;
        const char* withoutTabs;
    };
    // The Tag of 55 makes a plain edit count as scrolling, so it expects "scrollbar" like a memo.
    auto* tagged = new ui::TEdit(&form);
    tagged->SetTag(55);
    const Case cases[] = {
        {"tab control", new ui::TTabControl(&form), "tab", "(native)"},
        {"page control: not a tab control", new ui::TPageControl(&form), "pagecontrol", "(native)"},
        {"tab set", new ui::TTabSet(&form), "tabset", "(native)"},
        {"tabbed notebook", new TNamedControl(&form, "TTabbedNotebook"), "tab", "(native)"},
        {"header", new ui::THeaderControl(&form), "header", "header"},
        {"scroll-bar control", new ui::TScrollBar(&form), "scrollbarcontrol", "scrollbarcontrol"},
        {"list view", new ui::TListView(&form), "listview", "listview"},
        {"memo", new ui::TMemo(&form), "scrollbar", "scrollbar"},
        {"rich edit", new ui::TRichEdit(&form), "scrollbar", "scrollbar"},
        {"list box: scrolls by class", new ui::TListBox(&form), "scrollbar", "scrollbar"},
        {"scroll box", new ui::TScrollBox(&form), "scrollbar", "scrollbar"},
        {"an edit with Tag 55", tagged, "scrollbar", "scrollbar"},
        {"grid", new TNamedControl(&form, "TStringGrid", kCustomGrid),
         "grid", "grid"},
        {"dx grid: its own buttons", new TNamedControl(&form, "TdxDBGrid"), "scrollbar-native-buttons",
         "scrollbar-native-buttons"},
        {"dx tree list", new TNamedControl(&form, "TdxTreeList"), "scrollbar-native-buttons",
         "scrollbar-native-buttons"},
        {"ww rich edit", new TNamedControl(&form, "TwwDBRichEdit"), "scrollbar", "scrollbar"},
        {"dx memo", new TNamedControl(&form, "TdxDBMemo"), "scrollbar", "scrollbar"},
        {"date-time picker", new TNamedControl(&form, "TDateTimePicker"), "datetimepicker", "datetimepicker"},
        {"a picker's descendant: by name only", new TNamedControl(&form, "TMyDateTimePicker"), "(native)",
         "(native)"},
        {"names kept native", new TNamedControl(&form, "TDBComboBoxEh"), "(native)", "(native)"},
        {"quick report preview", new TNamedControl(&form, "TQRPreview"), "(native)", "(native)"},
        {"navigator", new TNamedControl(&form, "TDBNavigator"), "panel", "panel"},
    };
    TSkinData tabs(nullptr);
    GiveTabs(tabs);
    // plain has no Tabs picture; every other member is left at its default.
    TSkinData plain(nullptr);
    for (const Case& c : cases) {
        CAPTURE(std::string(c.what));
        CHECK(KindOf(tabs, *c.component) == c.withTabs);
        CHECK(KindOf(plain, *c.component) == c.withoutTabs);
    }
    // Index 21 is the navigator, the last entry, so adding cases before it moves this lookup.
    auto* navigator = cases[21].component;
    CHECK(std::string(ChooseComponentKind(plain, *navigator).SetTrue) == "Flat");
    // TMVCPanel stays native, yet its choice still asks for its children to be walked.
    auto* mvc = new TNamedControl(&form, "TMVCPanel");
    CHECK(KindOf(plain, *mvc) == "(native)");
    CHECK(ChooseComponentKind(plain, *mvc).WalkChildren);
}

// Turning SkinControls members off makes a control fall through to later rules, or stay native
// when no later rule matches.
TEST_CASE("control dispatch: SkinControls members switch the rules, and the later rules try") {
    ui::TForm form(nullptr);
    auto* tabs = new ui::TTabControl(&form);
    auto* memo = new ui::TMemo(&form);
    auto* list = new ui::TListView(&form);
    auto* bar = new ui::TScrollBar(&form);
    auto* box = new ui::TScrollBox(&form);
    TSkinData data(nullptr);
    GiveTabs(data);
    // Only xcTab is cleared, so the tab control stays native even though the data has a tab
    // picture.
    data.SkinControls &= ~SkinSet(xcTab);
    CHECK(KindOf(data, *tabs) == "(native)");
    // With xcScrollbar gone, a memo falls through to the edit rule. The list view, scroll bar and
    // scroll box have no later rule, so they stay native.
    data.SkinControls = kAllButFastReport & ~SkinSet(xcScrollbar);
    CHECK(KindOf(data, *memo) == "edit");  // a memo is an edit too
    CHECK(KindOf(data, *list) == "(native)");
    CHECK(KindOf(data, *bar) == "(native)");
    CHECK(KindOf(data, *box) == "(native)");
    // With xcScrollbar as the only member, the memo is a scrollbar again and the tab control is
    // native despite the tab picture.
    data.SkinControls = SkinSet(xcScrollbar);
    CHECK(KindOf(data, *memo) == "scrollbar");
    CHECK(KindOf(data, *tabs) == "(native)");
}

TEST_CASE("control dispatch: the default Skin3rd lines of both releases") {
    TSkinData current(nullptr);
    TSkinData earlier(nullptr, TSkinRelease::Earlier);
    CHECK(current.Skin3rd().Count() == 80);
    // The expected count is 82, kept as the sum written here.
    CHECK(earlier.Skin3rd().Count() == 80 - 5 - 9 + 16);
    struct Case {
        const char* name;
        const char* current;
        const char* earlier;
    };
    // An empty string means Skin3rdKindOf finds no line for that name in that release; TButton is
    // absent from both.
    const Case cases[] = {
        {"TTBDOCK", "panel", "panel"},
        {"TImageEnView", "scrollbar", "scrollbar"},
        {"TRzButton", "button", "button"},
        {"TRzButtonEdit", "edit", "edit"},
        {"TLMDCheckGroup", "checkgroup", "checkgroup"},
        {"TDBCheckboxEh", "checkbox", "checkbox"},
        {"TWWDBEDIT", "edit", ""},
        {"TcxCheckBox", "checkbox", ""},
        {"TcxDBRadioGroup", "radiogroup", ""},
        {"TOVCPICTUREFIELD", "edit", ""},
        {"TO32DBFLEXEDIT", "edit", ""},
        {"TDXDBPICKEDIT", "", "combobox"},
        {"TDXPOPUPEDIT", "", "combobox"},
        {"TDXMASKEDIT", "", "edit"},
        {"TButton", "", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.name));
        CHECK(Skin3rdKindOf(current.Skin3rd(), c.name) == c.current);
        CHECK(Skin3rdKindOf(earlier.Skin3rd(), c.name) == c.earlier);
    }
}

// The same one-line Skin3rd list for TThirdParty is tried under both releases. "Tab" and "Panel"
// give the lower-case kinds, so these kinds match without regard to case.
TEST_CASE("control dispatch: Skin3rd kinds, with the members they need and the release that knows them") {
    ui::TForm form(nullptr);
    auto* named = new TNamedControl(&form, "TThirdParty");
    struct Case {
        const char* kind;
        const char* current;
        const char* earlier;
    };
    const Case cases[] = {
        {"scrollbar", "scrollbar", "scrollbar"},
        {"Tab", "tab", "tab"},
        {"nil", "(native)", "(native)"},
        {"groupbox", "groupbox", "(native)"},  // unknown to the earlier release: native, but finished
        {"Panel", "panel", "panel"},
        {"unknown", "(native)", "(native)"},
    };
    for (const Case& c : cases) {
        CAPTURE(std::string(c.kind));
        for (TSkinRelease release : {TSkinRelease::Current, TSkinRelease::Earlier}) {
            TSkinData data(nullptr, release);
            GiveTabs(data);
            ui::TStringList lines;
            lines.Add(std::string("TThirdParty=") + c.kind);
            data.SetSkin3rd(lines);
            CHECK(KindOf(data, *named) == (release == TSkinRelease::Current ? c.current : c.earlier));
        }
    }
    // Even with a Skin3rd line, the tab kind needs a Tabs picture; without one the control stays
    // native.
    TSkinData noTabs(nullptr);
    ui::TStringList lines;
    lines.Add("TThirdParty=tab");
    noTabs.SetSkin3rd(lines);
    CHECK(KindOf(noTabs, *named) == "(native)");
    auto* tabs = new ui::TTabControl(&form);
    lines.Clear();
    // A "nil" line cannot turn off a class that an earlier rule already claims.
    lines.Add("TTabControl=nil");
    TSkinData data(nullptr);
    GiveTabs(data);
    data.SetSkin3rd(lines);
    CHECK(KindOf(data, *tabs) == "tab");  // the tab control's rule comes before the Skin3rd lines
}

// RawChildKind works from a window class name and a style. A null result means native: here an
// owner-drawn tab control and an up-down control. A vertical scroll bar becomes "sizer".
TEST_CASE("control dispatch: raw tab controls and scroll bars of a dialog") {
    struct Case {
        const char* cls;
        DWORD style;
        const char* kind;
    };
    for (const Case& c : {Case{"systabcontrol32", 0, "tab"}, Case{"systabcontrol32", TCS_BOTTOM, "tab"},
                          Case{"systabcontrol32", TCS_OWNERDRAWFIXED, nullptr}, Case{"scrollbar", SBS_VERT, "sizer"},
                          Case{"msctls_updown32", 0, nullptr}}) {
        CAPTURE(std::string(c.cls));
        const char* kind = RawChildKind(c.cls, c.style);
        CHECK(std::string(kind ? kind : "(native)") == (c.kind ? c.kind : "(native)"));
    }
}

// A panel, a label and a plain edit report no scroll bars. Two things make one report them: a Tag
// of 55, or WS_VSCROLL in the window's style.
TEST_CASE("control dispatch: what has scroll bars") {
    ui::TForm form(nullptr);
    auto* panel = new ui::TPanel(&form);
    auto* label = new ui::TLabel(&form);
    auto* edit = new ui::TEdit(&form);
    CHECK_FALSE(HasScrollBars(*label));
    CHECK_FALSE(HasScrollBars(*panel));
    CHECK_FALSE(HasScrollBars(*edit));
    edit->SetTag(55);
    CHECK(HasScrollBars(*edit));
    auto* styled = new ui::TPanel(&form);
    // The panel is given the form as its parent before its window style is read and changed.
    styled->SetParent(&form);
    SetWindowLongA(styled->Handle(), GWL_STYLE, GetWindowLongA(styled->Handle(), GWL_STYLE) | WS_VSCROLL);
    CHECK(HasScrollBars(*styled));
}

// The frame shares the form's window and the data. After each pass, PurgeDeadControls runs and
// Controls must be empty, whatever kind the Skin3rd line names for the label.
TEST_CASE("control dispatch: a Skin3rd line that names a control without a window leaves it native") {
    ui::TForm form(nullptr);
    auto* label = new ui::TLabel(&form);
    label->SetParent(&form);
    TSkinData data(nullptr);
    GiveTabs(data);
    TWinSkinForm frame(nullptr);
    frame.Handle = form.Handle();
    frame.SkinData = &data;
    for (const char* kind : {"tab", "scrollbar", "edit"}) {
        CAPTURE(std::string(kind));
        ui::TStringList lines;
        lines.Add(std::string("TLabel=") + kind);
        data.SetSkin3rd(lines);
        SkinComponent(frame, *label, form);
        frame.PurgeDeadControls();
        CHECK(frame.Controls.empty());
    }
}
