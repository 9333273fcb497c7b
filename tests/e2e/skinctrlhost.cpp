// skinctrlhost.exe SKIN: a form of ours with the value controls the skin engine dresses (check
// box, radio buttons, track bar, combo box, up-down with its edit, a glyph button and a speed
// button), skinned with SKIN, for the tests that change them by mouse and keyboard.
#include <windows.h>

#include <cstdio>

#include "skin/skindata.h"
#include "skinsetup.h"
#include "ui/bitbtn.h"
#include "ui/builder.h"
#include "ui/buttons.h"
#include "ui/checkbox.h"
#include "ui/combobox.h"
#include "ui/forms.h"
#include "ui/radiogroup.h"
#include "ui/stdctrls.h"
#include "ui/trackbar.h"
#include "ui/updown.h"

namespace {

class TCtrlHost : public ui::TForm {
public:
    TCtrlHost(ui::TComponent* owner, const std::string& skinFile) : ui::TForm(owner) {
        SetName("SkinCtrlHost");
        SetCaption("SkinCtrlHost");
        SetBorderStyle(ui::bsSingle);
        SetPosition(ui::poScreenCenter);
        SetClientSize(360, 220);
        ui::Make<ui::TCheckBox>(this, this, "CheckBox", 16, 12, 120, 20)->SetCaption("Check");
        ui::Make<ui::TRadioButton>(this, this, "RadioOne", 16, 40, 120, 20)->SetCaption("One");
        ui::Make<ui::TRadioButton>(this, this, "RadioTwo", 16, 64, 120, 20)->SetCaption("Two");
        auto* track = ui::Make<ui::TTrackBar>(this, this, "TrackBar", 160, 12, 180, 32);
        track->SetMax(10);
        auto* combo = ui::Make<ui::TComboBox>(this, this, "ComboBox", 160, 56, 121, 21);
        combo->SetStyle(ui::csDropDownList);
        combo->SetItemsText("Alpha\r\nBeta\r\nGamma\r\n");
        combo->SetItemIndex(0);
        auto* edit = ui::Make<ui::TEdit>(this, this, "UpDownEdit", 160, 96, 60, 22);
        auto* upDown = ui::Make<ui::TUpDown>(this, this, "UpDown", 220, 96, 16, 22);
        upDown->SetAssociate(edit);
        upDown->SetMax(50);
        auto* bitBtn = ui::Make<ui::TBitBtn>(this, this, "BitBtn", 16, 100, 100, 28);
        bitBtn->SetCaption("Glyph");
        ui::Make<ui::TSpeedButton>(this, this, "SpeedButton", 16, 140, 100, 28)->SetCaption("Speed");
        sd1 = MakeActiveSkin(this, skinFile);
    }
    skin::TSkinData* sd1;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skinctrlhost SKIN\n");
        return 2;
    }
    ui::InitApplication();
    ui::Application->AddForm(new TCtrlHost(ui::Application, argv[1]));
    ui::Application->Run();
    ui::DoneApplication();
    return 0;
}
