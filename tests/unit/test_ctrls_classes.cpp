// The controls that skinning serves: their class names, their ancestry and their published
// properties, read and written by name as text.
#include <doctest.h>

#include <functional>
#include <optional>
#include <vector>

#include "test_ctrls_support.h"
#include "test_ui_support.h"
#include "ui/bitbtn.h"
#include "ui/checkbox.h"
#include "ui/combobox.h"
#include "ui/comctrls.h"
#include "ui/header.h"
#include "ui/memo.h"
#include "ui/radiogroup.h"
#include "ui/scrollbar.h"
#include "ui/tabs.h"
#include "ui/tabset.h"
#include "ui/trackbar.h"
#include "ui/updown.h"

using namespace ui;

namespace {

using Maker = std::function<TComponent*(TComponent*)>;
// Make<T> returns a factory, so one table can hold many control kinds and build each of them with
// whatever owner it is given.
template <class T>
Maker Make() {
    return [](TComponent* owner) { return new T(owner); };
}

}  // namespace

// Every name in ancestors must pass InheritsFrom and every name in strangers must fail it. The
// strangers are close relatives, such as a check box not being a radio button and a memo not being
// a TEdit.
TEST_CASE("the skinned kinds of control have the customary class names and ancestry") {
    struct Case {
        Maker make;
        const char* name;
        std::vector<const char*> ancestors;
        std::vector<const char*> strangers;
    };
    const Case cases[] = {
        {Make<TCheckBox>(), "TCheckBox", {"TCustomCheckBox", "TButtonControl", "TWinControl"},
         {"TButton", "TRadioButton"}},
        {Make<TRadioButton>(), "TRadioButton", {"TButtonControl", "TWinControl"}, {"TCustomCheckBox"}},
        {Make<TRadioGroup>(), "TRadioGroup", {"TCustomRadioGroup", "TCustomGroupBox", "TCustomControl"},
         {"TGroupBox", "TCustomPanel"}},
        {Make<TBitBtn>(), "TBitBtn", {"TButton", "TButtonControl", "TWinControl"}, {"TSpeedButton"}},
        {Make<TTrackBar>(), "TTrackBar", {"TWinControl"}, {"TScrollBar", "TCustomControl"}},
        {Make<TUpDown>(), "TUpDown", {"TWinControl"}, {"TSpinButton", "TCustomControl"}},
        {Make<TScrollBar>(), "TScrollBar", {"TWinControl"}, {"TTrackBar"}},
        {Make<TComboBox>(), "TComboBox", {"TCustomComboBox", "TWinControl"}, {"TCustomEdit", "TCustomListBox"}},
        {Make<TMemo>(), "TMemo", {"TCustomMemo", "TCustomEdit", "TWinControl"}, {"TEdit", "TCustomRichEdit"}},
        {Make<TTabControl>(), "TTabControl", {"TCustomTabControl", "TWinControl"}, {"TPageControl"}},
        {Make<TPageControl>(), "TPageControl", {"TCustomTabControl", "TWinControl"}, {"TTabControl"}},
        {Make<TTabSheet>(), "TTabSheet", {"TWinControl"}, {"TCustomTabControl"}},
        {Make<TTabSet>(), "TTabSet", {"TCustomControl", "TWinControl"}, {"TCustomTabControl"}},
        {Make<TScroller>(), "TScroller", {"TCustomControl"}, {"TUpDown"}},
        {Make<THeaderControl>(), "THeaderControl", {"TWinControl"}, {"TCustomControl"}},
    };
    // Every object in the loop is made with this one owner. None is given a parent or a window.
    TComponent owner(nullptr);
    for (const Case& c : cases) {
        CAPTURE(c.name);
        TComponent* object = c.make(&owner);
        CHECK(object->ClassName() == c.name);
        // CHECK_MESSAGE attaches the class name that failed, so a failure names the exact ancestor
        // or stranger.
        for (const char* a : c.ancestors) CHECK_MESSAGE(object->InheritsFrom(a), a);
        for (const char* s : c.strangers) CHECK_MESSAGE(!object->InheritsFrom(s), s);
    }
}

// The scroller exists as soon as the tab set is constructed, without any form. It must be the
// first of the tab set's components.
TEST_CASE("the tab set's scroller is its first component") {
    TTabSet tabs(nullptr);
    REQUIRE(tabs.ComponentCount() >= 1);
    CHECK(tabs.Components()[0] == tabs.Scroller());
    CHECK(tabs.Components()[0]->ClassName() == "TScroller");
}

TEST_CASE("published properties of the skinned kinds are read and written by name") {
    // Each row names a control kind, one of its published properties, and a text to write and read
    // back by that name. Enumerations are given by value name, booleans as True or False, and list
    // properties as CRLF-ended lines.
    testing::CheckPropertiesByName({
        {Make<TCheckBox>(), "Checked", "True"},
        {Make<TCheckBox>(), "State", "cbGrayed"},
        {Make<TCheckBox>(), "AllowGrayed", "True"},
        {Make<TCheckBox>(), "Alignment", "taLeftJustify"},
        {Make<TCheckBox>(), "Caption", "自动登录"},
        {Make<TRadioButton>(), "Checked", "True"},
        {Make<TRadioButton>(), "Alignment", "taLeftJustify"},
        {Make<TRadioGroup>(), "Items", "一\r\n二\r\n三\r\n"},
        {Make<TRadioGroup>(), "Columns", "3"},
        {Make<TBitBtn>(), "NumGlyphs", "2"},
        {Make<TBitBtn>(), "Layout", "blGlyphTop"},
        {Make<TBitBtn>(), "Margin", "4"},
        {Make<TBitBtn>(), "Spacing", "-1"},
        {Make<TBitBtn>(), "ModalResult", "2"},
        {Make<TTrackBar>(), "Max", "50"},
        {Make<TTrackBar>(), "Position", "7"},
        {Make<TTrackBar>(), "Orientation", "trVertical"},
        {Make<TTrackBar>(), "Frequency", "5"},
        {Make<TTrackBar>(), "TickMarks", "tmBoth"},
        {Make<TTrackBar>(), "TickStyle", "tsNone"},
        {Make<TTrackBar>(), "ThumbLength", "16"},
        {Make<TTrackBar>(), "Transparent", "True"},
        {Make<TUpDown>(), "Min", "-5"},
        {Make<TUpDown>(), "Position", "30"},
        {Make<TUpDown>(), "Increment", "10"},
        {Make<TUpDown>(), "Orientation", "udHorizontal"},
        {Make<TUpDown>(), "Wrap", "True"},
        {Make<TScrollBar>(), "Kind", "sbVertical"},
        {Make<TScrollBar>(), "Max", "500"},
        {Make<TScrollBar>(), "Position", "40"},
        {Make<TScrollBar>(), "SmallChange", "3"},
        {Make<TScrollBar>(), "LargeChange", "20"},
        {Make<TScrollBar>(), "PageSize", "10"},
        {Make<TComboBox>(), "Style", "csDropDownList"},
        {Make<TComboBox>(), "DropDownCount", "12"},
        {Make<TComboBox>(), "Items", "甲\r\n乙\r\n"},
        {Make<TComboBox>(), "Text", "丙"},
        {Make<TMemo>(), "ScrollBars", "ssBoth"},
        {Make<TMemo>(), "WordWrap", "False"},
        {Make<TMemo>(), "Lines", "第一行\r\n第二行\r\n"},
        {Make<TTabControl>(), "Tabs", "常规\r\n高级\r\n"},
        {Make<TTabControl>(), "TabPosition", "tpBottom"},
        {Make<TPageControl>(), "MultiLine", "True"},
        {Make<TTabSet>(), "Tabs", "一\r\n二\r\n"},
        {Make<TTabSet>(), "StartMargin", "8"},
        {Make<TTabSet>(), "EndMargin", "12"},
        {Make<TTabSet>(), "AutoScroll", "False"},
        {Make<TStatusBar>(), "SizeGrip", "True"},
    });
}

// Both the property name and the value name are matched regardless of case, as with "state" and
// "CBCHECKED". Setting State to checked also makes Checked true.
TEST_CASE("enumerated properties take their value names in any case and refuse others") {
    TCheckBox box(nullptr);
    box.SetPropText("state", "CBCHECKED");
    CHECK(box.State() == cbChecked);
    CHECK(box.Checked());
    // An unknown value name throws EConvertError, and the check after it shows the state is left
    // as it was.
    CHECK_THROWS_AS(box.SetPropText("State", "cbMaybe"), EConvertError);
    CHECK(box.State() == cbChecked);
}

// PageCount and PageIndex are derived from which sheets belong to the control. They read as text,
// but SetPropText returns false for them instead of throwing.
TEST_CASE("properties that follow from others can be read but not set by name") {
    ctrls::TestForm t;
    auto* pages = t.Add<TPageControl>(10, 10, 300, 200);
    // The form owns the sheet. SetPageControl is what puts it into the page control, which makes
    // the count 1 and the sheet's index 0.
    auto* sheet = new TTabSheet(&t.Form());
    sheet->SetPageControl(pages);
    CHECK(pages->GetPropText("PageCount") == std::optional<String>("1"));
    CHECK(sheet->GetPropText("PageIndex") == std::optional<String>("0"));
    CHECK_FALSE(pages->SetPropText("PageCount", "3"));
    CHECK_FALSE(sheet->SetPropText("PageIndex", "2"));
}

// Header sections and status panels are not controls, yet they publish properties by name. The
// width of 80 given to AddSection reads back as "80".
TEST_CASE("sections and panels publish their properties too") {
    THeaderControl header(nullptr);
    THeaderSection* section = header.AddSection("姓名", 80);
    REQUIRE(section->SetPropText("Alignment", "taCenter"));
    CHECK(section->Alignment() == taCenter);
    CHECK(section->GetPropText("Width") == std::optional<String>("80"));

    TStatusBar bar(nullptr);
    TStatusPanel* panel = bar.AddPanel();
    REQUIRE(panel->SetPropText("Bevel", "pbRaised"));
    REQUIRE(panel->SetPropText("BiDiMode", "bdRightToLeft"));
    CHECK(panel->Bevel() == pbRaised);
    CHECK(panel->GetPropText("BiDiMode") == std::optional<String>("bdRightToLeft"));
}
