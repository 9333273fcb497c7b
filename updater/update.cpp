// The updater: decides hidden whether the product is out of date, and shows its download
// wizard only then. The console's "-s" is not read.
#include <windows.h>

#include "wizard.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    ui::InitApplication();
    ui::Application->SetTitle("升级程序");
    ui::Application->AddForm(new updater::TForm_Update(ui::Application));
    ui::Application->Run();
    ui::DoneApplication();
    return 0;
}
