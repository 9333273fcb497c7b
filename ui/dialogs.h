// The platform's common dialogs.
#pragma once

#include <windows.h>

#include <functional>

#include "classes.h"

namespace ui {

class TOpenDialog;
// Shows an open dialog and tells whether a file was chosen; tests put their own chooser here.
using TOpenDialogFunc = std::function<bool(TOpenDialog& dialog)>;

// The platform's dialog for choosing one existing file. Filter is written as the class library
// writes it: "description|patterns|description|patterns".
class TOpenDialog : public TComponent {
    UI_CLASS()
public:
    explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}

    String InitialDir() const { return initialDir_; }
    void SetInitialDir(const String& s) { initialDir_ = s; }
    String FileName() const { return fileName_; }  // the full path of the chosen file
    void SetFileName(const String& s) { fileName_ = s; }
    String Filter() const { return filter_; }
    void SetFilter(const String& s) { filter_ = s; }
    String Title() const { return title_; }  // empty: the platform's own title
    void SetTitle(const String& s) { title_ = s; }

    // True when a file was chosen; FileName holds it then.
    bool Execute();

    static TOpenDialogFunc ExecuteFunc;

private:
    String initialDir_, fileName_, filter_, title_;
};

}  // namespace ui
