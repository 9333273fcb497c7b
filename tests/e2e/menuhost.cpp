// menuhost.exe: a sizeable form of ours with a main menu and a pop-up menu, dressed by the skin
// engine, for the title-bar and menu tests.
//   menuhost SKIN [X Y]   a window "MenuHost" at (X, Y), by default (100, 100); every menu
//                         command chosen prints "command CAPTION", a close asked for prints
//                         "close" (and closes), a right click on the form opens the pop-up menu
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "skinsetup.h"
#include "ui/forms.h"
#include "ui/menus.h"

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class THostForm : public ui::TForm {
public:
    THostForm(ui::TComponent* owner, const std::string& skinFile, POINT at) : ui::TForm(owner) {
        SetName("MenuHost");
        SetCaption("MenuHost");
        SetBorderStyle(ui::bsSizeable);
        SetBounds(at.x, at.y, 420, 300);
        auto* menu = new ui::TMainMenu(this);
        AddItems(menu->Items(), {"&File", "&Open", "-", "E&xit"});
        AddItems(menu->Items(), {"&Edit", "&Copy", "&Paste"});
        AddItems(menu->Items(), {"&Help", "&About"});
        menu->FindItem(FindCommand(menu, "&Paste"), ui::fkCommand)->SetEnabled(false);
        menu->FindItem(FindCommand(menu, "&Copy"), ui::fkCommand)->SetShortCut(ui::ShortCut('C', ui::scCtrl));
        auto* popup = new ui::TPopupMenu(this);
        AddItems(popup->Items(), {"", "Seat &one", "-", "Seat &two"});
        SetPopupMenu(popup);
        MakeActiveSkin(this, skinFile);
        OnCloseQuery = [](ui::TObject*, bool& canClose) {
            Say("close");
            canClose = true;
        };
    }

private:
    // A top-level item and its subitems; an empty first caption puts the subitems straight
    // into the menu.
    void AddItems(ui::TMenuItem& menu, std::initializer_list<const char*> captions) {
        ui::TMenuItem* parent = &menu;
        bool first = true;
        for (const char* caption : captions) {
            const bool head = first;
            first = false;
            if (head && !*caption) continue;
            auto* item = new ui::TMenuItem(this);
            item->SetCaption(caption);
            parent->Add(item);
            if (head) {
                parent = item;
                continue;
            }
            const std::string said = caption;
            item->OnClick = [said](ui::TObject*) { Say("command " + said); };
        }
    }

    static UINT FindCommand(ui::TMenu* menu, const std::string& caption) {
        for (int i = 0; i < menu->Items().Count(); ++i) {
            ui::TMenuItem* top = menu->Items().Items(i);
            for (int k = 0; k < top->Count(); ++k)
                if (top->Items(k)->Caption() == caption) return top->Items(k)->Command();
        }
        return 0;
    }

};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: menuhost SKIN [X Y]\n");
        return 2;
    }
    const POINT at = argc == 4 ? POINT{std::atoi(argv[2]), std::atoi(argv[3])} : POINT{100, 100};
    ui::InitApplication();
    auto* host = new THostForm(ui::Application, argv[1], at);
    ui::Application->AddForm(host);
    host->Show();
    ui::Application->Run();
    ui::DoneApplication();
    return 0;
}
