// A skin problem the person can act on is told in the program's own message box.
#include "skinread.h"
#include "ui/forms.h"

namespace skin {

void ShowSkinMessage(const std::string& text) {
    ui::ShowMessageBox(nullptr, text, ui::Application ? ui::Application->Title() : "", MB_OK);
}

}  // namespace skin
