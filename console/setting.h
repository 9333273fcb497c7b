// The settings dialog: number of seats, student service port and screen broadcast port.
#pragma once

#include "config.h"
#include "ui/forms.h"
#include "ui/spin.h"
#include "ui/stdctrls.h"

namespace console {

class TsettingFrm : public ui::TForm {
    UI_CLASS()
public:
    explicit TsettingFrm(ui::TComponent* owner);

    ui::TLabel* Label1;
    ui::TSpinEdit* students;
    ui::TLabel* Label2;
    ui::TSpinEdit* socket;
    ui::TLabel* Label3;
    ui::TSpinEdit* broadSocket;
    ui::TButton* Button1;
    ui::TButton* Button2;

    void FormCreate(ui::TObject* sender);
    void ReadConfig();
    void InitConfig();
    void Button1Click(ui::TObject* sender);
    void Button2Click(ui::TObject* sender);

    // The dialog's own copy of the values, independent of the main window's.
    ConsoleSettings Values;
    ui::String ConfigPath;

private:
    void BuildComponents();
};

}  // namespace console
