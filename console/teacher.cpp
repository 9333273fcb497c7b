// The teacher console: one main window, the application's hidden settings dialog, and the
// message loop until the main window closes.
#include <windows.h>

#include "main.h"
#include "setting.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    ui::InitApplication();
    ui::Application->SetTitle("Dudozuv电子教室教师端");
    ui::Application->AddForm(new console::TForm1(ui::Application));
    // A second copy has already said so and asked to end; it must not touch config.cfg.
    if (!ui::Application->Terminated()) ui::Application->AddForm(new console::TsettingFrm(ui::Application));
    ui::Application->Run();
    ui::DoneApplication();
    return 0;
}
