// ctrlform.exe [SKIN]: one form with one control of every kind the skin engine dresses, laid
// out at 640 x 480, for the tests that look at controls on the screen. Each control is named
// after its class without the leading T ("CheckBox", "TrackBar"), with a caption of its own.
// With SKIN the form is skinned with that skin file.
#include <windows.h>

#include <string>

#include "skinsetup.h"
#include "ui/bitbtn.h"
#include "ui/builder.h"
#include "ui/checkbox.h"
#include "ui/combobox.h"
#include "ui/comctrls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/header.h"
#include "ui/listbox.h"
#include "ui/memo.h"
#include "ui/progressbar.h"
#include "ui/radiogroup.h"
#include "ui/scrollbar.h"
#include "ui/spin.h"
#include "ui/stdctrls.h"
#include "ui/tabs.h"
#include "ui/tabset.h"
#include "ui/trackbar.h"
#include "ui/updown.h"

namespace {

using namespace ui;

// Builds its controls row by row in the constructor and applies the skin only after all of them
// exist.
class TCtrlForm : public TForm {
    UI_CLASS()
public:
    TCtrlForm(TComponent* owner, const std::string& skinFile) : TForm(owner) {
        SetName("CtrlForm");
        SetCaption("控件测试");
        SetBounds(0, 0, 640, 480);
        BuildButtons();
        BuildValues();
        BuildBoxes();
        BuildTexts();
        BuildBottom();
        if (!skinFile.empty()) MakeActiveSkin(this, skinFile);
    }

private:
    // A 16 x 16 tick in green; the magenta corner is the glyph's transparent colour.
    static void DrawTick(TBitmap& glyph) {
        // Fills the bitmap with magenta, then draws a 3-pixel green stroke from (2,8) through
        // (6,12) to (13,3).
        glyph.SetSize(16, 16);
        TCanvas& c = glyph.Canvas();
        c.Brush().SetColor(RGB(255, 0, 255));
        c.FillRect({0, 0, 16, 16});
        c.Pen().SetColor(RGB(0, 128, 0));
        c.Pen().SetWidth(3);
        c.MoveTo(2, 8);
        c.LineTo(6, 12);
        c.LineTo(13, 3);
    }

    void BuildButtons() {
        // Make takes the owner, the parent, the name, then left, top, width and height.
        Make<TButton>(this, this, "Button", 8, 8, 75, 25)->SetCaption("按钮");
        auto* bitBtn = Make<TBitBtn>(this, this, "BitBtn", 90, 8, 80, 25);
        bitBtn->SetCaption("确定");
        TBitmap tick;
        DrawTick(tick);
        bitBtn->SetGlyph(tick);
        auto* check = Make<TCheckBox>(this, this, "CheckBox", 180, 12, 88, 17);
        check->SetCaption("复选框");
        check->SetChecked(true);
        auto* grayed = Make<TCheckBox>(this, this, "GrayedCheckBox", 272, 12, 80, 17);
        grayed->SetCaption("三态");
        grayed->SetAllowGrayed(true);
        // Grayed is set after AllowGrayed, which enables the third state.
        grayed->SetState(cbGrayed);
        auto* radio = Make<TRadioButton>(this, this, "RadioButton", 356, 12, 96, 17);
        radio->SetCaption("单选按钮");
        radio->SetChecked(true);
        Make<TEdit>(this, this, "Edit", 460, 10, 96, 21)->SetText("编辑框");
        Make<TEdit>(this, this, "UpDownEdit", 564, 10, 40, 21);
        auto* upDown = Make<TUpDown>(this, this, "UpDown", 604, 10, 17, 21);
        upDown->SetPosition(5);
        // Names the edit made just before as its partner, starting at 5.
        upDown->SetAssociateName("UpDownEdit");
    }

    void BuildValues() {
        auto* combo = Make<TComboBox>(this, this, "ComboBox", 8, 44, 162, 21);
        // Lines are split on CRLF, with the trailing one ending the third item.
        combo->SetItemsText("组合框\r\n第二行\r\n第三行\r\n");
        combo->SetItemIndex(0);
        auto* scroll = Make<TScrollBar>(this, this, "ScrollBar", 180, 46, 190, 17);
        scroll->SetPageSize(20);
        scroll->SetPosition(30);
        auto* track = Make<TTrackBar>(this, this, "TrackBar", 380, 38, 240, 34);
        // A range up to 20 with a tick every 2, and the thumb at 8.
        track->SetMax(20);
        track->SetFrequency(2);
        track->SetPosition(8);
    }

    void BuildBoxes() {
        auto* group = Make<TGroupBox>(this, this, "GroupBox", 8, 80, 150, 108);
        group->SetCaption("分组框");
        // Its parent is the group box, so 12,24 is measured inside the group.
        Make<TCheckBox>(this, group, "GroupCheckBox", 12, 24, 120, 17)->SetCaption("组内复选框");
        auto* radioGroup = Make<TRadioGroup>(this, this, "RadioGroup", 166, 80, 150, 108);
        radioGroup->SetCaption("单选组");
        radioGroup->SetItemsText("第一项\r\n第二项\r\n第三项\r\n");
        // Selects the second of the three items.
        radioGroup->SetItemIndex(1);
        Make<TPanel>(this, this, "Panel", 324, 80, 140, 108)->SetCaption("面板");
        auto* list = Make<TListBox>(this, this, "ListBox", 472, 80, 148, 108);
        // More rows than show, so that the list has its scroll bar.
        for (const char* line : {"列表框", "第二行", "第三行", "第四行", "第五行", "第六行", "第七行", "第八行",
                                 "第九行", "第十行", "第十一行", "第十二行"})
            list->ItemsAdd(line);
        // The first row starts selected.
        list->SetItemIndex(0);
    }

    void BuildTexts() {
        auto* memo = Make<TMemo>(this, this, "Memo", 8, 196, 200, 104);
        // A vertical scroll bar over ten lines.
        memo->SetScrollBars(ssVertical);
        memo->SetLinesText("多行文本框\r\n第二行\r\n第三行\r\n第四行\r\n第五行\r\n第六行\r\n第七行\r\n第八行\r\n"
                           "第九行\r\n第十行\r\n");
        auto* tabs = Make<TTabControl>(this, this, "TabControl", 216, 196, 196, 104);
        tabs->SetTabsText("标签一\r\n标签二\r\n标签三\r\n");
        tabs->SetTabIndex(0);
        auto* pages = Make<TPageControl>(this, this, "PageControl", 420, 196, 200, 104);
        for (const char* caption : {"第一页", "第二页"}) {
            // Sheets are owned by the form and join the page control through SetPageControl.
            auto* sheet = new TTabSheet(this);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
        }
        // Pages(0) is the first sheet, which exists only after the loop above.
        Make<TCheckBox>(this, pages->Pages(0), "PageCheckBox", 8, 8, 120, 17)->SetCaption("页内复选框");
    }

    void BuildBottom() {
        auto* header = Make<THeaderControl>(this, this, "HeaderControl", 8, 310, 300, 20);
        // alNone keeps the header at its given bounds.
        header->SetAlign(alNone);
        header->AddSection("标题一", 100);
        header->AddSection("标题二", 100);
        auto* tabSet = Make<TTabSet>(this, this, "TabSet", 320, 310, 300, 21);
        tabSet->SetTabsText("标签集一\r\n标签集二\r\n标签集三\r\n");
        tabSet->SetTabIndex(0);
        Make<TProgressBar>(this, this, "ProgressBar", 8, 340, 300, 18)->SetPosition(60);
        Make<TSpinEdit>(this, this, "SpinEdit", 320, 338, 80, 21)->SetValue(3);
        auto* status = Make<TStatusBar>(this, this, "StatusBar", 0, 0, 640, 20);
        status->AddPanel()->SetText("状态栏");
        // Only the first panel gets a width of 200.
        status->Panels(0)->SetWidth(200);
        status->AddPanel()->SetText("第二格");
    }
};

// Registers the class with TForm as its parent class.
UI_DEFINE_CLASS(TCtrlForm, TForm::StaticClass())

}  // namespace

// The whole command line (which excludes the program name) is taken as the skin path, with no
// quote stripping; an empty line leaves the form unskinned.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    ui::InitApplication();
    ui::Application->SetTitle("控件测试");
    // The form is created with Application as its owner.
    ui::Application->AddForm(new TCtrlForm(ui::Application, commandLine ? commandLine : ""));
    ui::Application->Run();
    ui::DoneApplication();
    return 0;
}
