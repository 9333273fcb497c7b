/*
 * Tests how the skin layer picks a skinner kind for each control, and how those skinners live and
 * die. ChooseComponentKind weighs the Skin3rd class table, the SkinControls set and the release
 * for framework components; RawChildKind does the same for plain Win32 children by class and
 * style. SkinChildWindows and SkinComponentsOf attach a TSkinControl for each eligible window to a
 * TWinSkinForm's Controls list. The later cases follow that list as children are clicked, renamed,
 * destroyed or freed. They also check that painting gives back DCs and clip regions, and that
 * detaching restores hooks and colours.
 */
#include <doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "skin/controls/button.h"
#include "skin/controls/combobox.h"
#include "skin/controls/dispatch.h"
#include "skin/controls/edit.h"
#include "skin/controls/paint.h"
#include "skin/controls/updown.h"
#include "skin/skindata.h"
#include "skin/skinform.h"
#include "test_skin_support.h"
#include "ui/bitbtn.h"
#include "ui/buttons.h"
#include "ui/checkbox.h"
#include "ui/combobox.h"
#include "ui/comctrls.h"
#include "ui/extctrls.h"
#include "ui/forms.h"
#include "ui/progressbar.h"
#include "ui/radiogroup.h"
#include "ui/spin.h"
#include "ui/stdctrls.h"
#include "ui/trackbar.h"
#include "ui/updown.h"

using namespace skin;

namespace {

std::string KindOf(const TSkinData& data, const ui::TComponent& component) {
    const TDispatchChoice choice = ChooseComponentKind(data, component);
    // A null kind and the "nil" kind both mean the control keeps its own painting, and both are
    // reported as "(native)".
    return choice.Kind && std::string(choice.Kind) != "nil" ? choice.Kind : "(native)";
}

// A plain window for raw children, and the skinned window object that serves it.
struct RawDialog {
    // data is declared before frame, so it is built first and destroyed last, which keeps frame's
    // SkinData pointer valid for the frame's whole life.
    RawDialog() : data(nullptr), frame(nullptr) {
        window = CreateWindowExA(0, "STATIC", "dialog", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        frame.Handle = window;
        frame.SkinData = &data;
    }
    ~RawDialog() {
        // Skinners are released while their windows still exist; the popup is destroyed only
        // afterwards.
        frame.FreeSkinControls();
        DestroyWindow(window);
    }
    HWND Child(const char* cls, DWORD style, int id = 0, const char* text = "", HWND parent = nullptr) const {
        // Every child is 80 x 24 and visible, and takes its control ID through the menu parameter.
        // A non-null parent nests it under another child.
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 80, 24, parent ? parent : window,
                               reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    }
    TSkinData data;
    TWinSkinForm frame;
    HWND window;
};

}  // namespace

TEST_CASE("control dispatch: the kind each control of ours gets") {
    ui::TForm form(nullptr);
    struct Case {
        const char* what;
        ui::TComponent* component;
        const char* kind;
    };
    // Each component is passed the form. The kind follows the class: a spin edit is skinned as an
    // edit, a rich edit goes to the scroll-bar skinner and a nested form is skinned as a panel.
    // Labels and images get no skinner.
    const Case cases[] = {
        {"push button", new ui::TButton(&form), "button"},
        {"glyph button", new ui::TBitBtn(&form), "bitbtn"},
        {"speed button", new ui::TSpeedButton(&form), "speedbutton"},
        {"check box", new ui::TCheckBox(&form), "checkbox"},
        {"radio button", new ui::TRadioButton(&form), "radiobutton"},
        {"radio group", new ui::TRadioGroup(&form), "radiogroup"},
        {"group box", new ui::TGroupBox(&form), "groupbox"},
        {"panel", new ui::TPanel(&form), "panel"},
        {"track bar", new ui::TTrackBar(&form), "trackbar"},
        {"up-down", new ui::TUpDown(&form), "updown"},
        {"status bar", new ui::TStatusBar(&form), "statusbar"},
        {"progress bar", new ui::TProgressBar(&form), "progress"},
        {"combo box", new ui::TComboBox(&form), "combobox"},
        {"edit", new ui::TEdit(&form), "edit"},
        {"spin edit", new ui::TSpinEdit(&form), "edit"},
        {"rich edit: the scroll-bar skinner's", new ui::TRichEdit(&form), "scrollbar"},
        {"form", new ui::TForm(&form), "panel"},
        {"label", new ui::TLabel(&form), "(native)"},
        {"image", new ui::TImage(&form), "(native)"},
    };
    TSkinData data(nullptr);
    for (const Case& c : cases) {
        CAPTURE(c.what);
        CHECK(KindOf(data, *c.component) == c.kind);
    }
}

TEST_CASE("control dispatch: SkinControls members, the earlier release and walking containers") {
    ui::TForm form(nullptr);
    auto* bitBtn = new ui::TBitBtn(&form);
    auto* groupBox = new ui::TGroupBox(&form);
    auto* radioGroup = new ui::TRadioGroup(&form);
    auto* panel = new ui::TPanel(&form);
    auto* button = new ui::TButton(&form);

    TSkinData data(nullptr);
    // Clearing only the glyph button's flag leaves the other kinds alone, so a plain button is
    // still skinned.
    data.SkinControls &= ~SkinSet(xcBitBtn);
    CHECK(KindOf(data, *bitBtn) == "(native)");  // never the push button's rule
    CHECK(KindOf(data, *button) == "button");

    // In the current release the group box kind follows xcPanel rather than xcGroupBox, and both
    // group boxes and panels ask for their children to be walked.
    data.SkinControls = SkinSet(xcGroupBox);
    CHECK(KindOf(data, *groupBox) == "(native)");
    data.SkinControls = SkinSet(xcPanel);
    CHECK(KindOf(data, *groupBox) == "groupbox");
    CHECK(ChooseComponentKind(data, *groupBox).WalkChildren);
    CHECK(ChooseComponentKind(data, *panel).WalkChildren);
    CHECK(KindOf(data, *radioGroup) == "groupbox");  // the radio group rule needs xcRadioButton

    // The earlier release skins group boxes and radio groups as panels, while buttons keep their
    // own kind.
    TSkinData earlier(nullptr, TSkinRelease::Earlier);
    CHECK(KindOf(earlier, *groupBox) == "panel");
    CHECK(KindOf(earlier, *radioGroup) == "panel");
    CHECK(KindOf(earlier, *button) == "button");
}

TEST_CASE("control dispatch: Skin3rd lines and the disabling tag") {
    ui::TStringList lines;
    // Class names match without regard to case, and the kind comes back lowered. An empty or
    // absent entry gives an empty string, and a 60-character kind is cut to 50.
    lines.Add("TRzButtonEdit=Edit");
    lines.Add("TRzButton=button");
    lines.Add("TEmpty=");
    lines.Add("TLong=" + std::string(60, 'x'));
    CHECK(Skin3rdKindOf(lines, "TRZBUTTON") == "button");
    CHECK(Skin3rdKindOf(lines, "trzbuttonedit") == "edit");
    CHECK(Skin3rdKindOf(lines, "TEMPTY").empty());
    CHECK(Skin3rdKindOf(lines, "TNONE").empty());
    CHECK(Skin3rdKindOf(lines, "TLONG") == std::string(50, 'x'));

    ui::TForm form(nullptr);
    auto* button = new ui::TButton(&form);
    auto* edit = new ui::TEdit(&form);
    TSkinData data(nullptr);
    ui::TStringList own;
    own.Add("TButton=nil");
    own.Add("TEdit=");
    // An entry in the form's own Skin3rd list is consulted before the class rules, and its outcome
    // decides whether those rules still run.
    data.SetSkin3rd(own);
    CHECK(KindOf(data, *button) == "(native)");  // "nil" keeps it native before the class rules
    CHECK(KindOf(data, *edit) == "edit");        // an empty kind lets the later rules try
    own.Clear();
    own.Add("TButton=progress");
    data.SetSkin3rd(own);
    CHECK(KindOf(data, *button) == "progress");
    data.SkinControls &= ~SkinSet(xcProgress);
    CHECK(KindOf(data, *button) == "(native)");  // a listed kind that is off finishes it too

    TSkinData earlier(nullptr, TSkinRelease::Earlier);
    own.Clear();
    own.Add("TButton=nil");
    earlier.SetSkin3rd(own);
    CHECK(KindOf(earlier, *button) == "(native)");  // unknown there, but found: finished

    struct TagCase {
        int tag;
        bool disabled;
    };
    // Against the disabling tag 99, tags 99 and 199 disable skinning, while 0, -1 and -99 do not.
    for (const TagCase& c : {TagCase{99, true}, TagCase{199, true}, TagCase{-1, false}, TagCase{-99, false},
                             TagCase{0, false}}) {
        CAPTURE(c.tag);
        CHECK(DisabledByTag(c.tag, 99) == c.disabled);
    }
}

TEST_CASE("control dispatch: raw dialog children by class and style") {
    struct Case {
        const char* cls;
        DWORD style;
        const char* kind;
    };
    // The kind comes from the button's style type, so extra flags such as BS_LEFTTEXT or
    // WS_TABSTOP do not change a push button. Group boxes, owner-drawn and user buttons, simple
    // combo boxes and statics stay native.
    const Case cases[] = {
        {"button", BS_PUSHBUTTON, "button"},
        {"button", BS_DEFPUSHBUTTON, "button"},
        {"button", BS_CHECKBOX, "checkbox"},
        {"button", BS_AUTOCHECKBOX, "checkbox"},
        {"button", BS_3STATE, "checkbox"},
        {"button", BS_AUTO3STATE, "checkbox"},
        {"button", BS_RADIOBUTTON, "radiobutton"},
        {"button", BS_AUTORADIOBUTTON, "radiobutton"},
        {"button", BS_GROUPBOX, nullptr},
        {"button", BS_OWNERDRAW, nullptr},
        {"button", BS_USERBUTTON, nullptr},
        {"button", BS_PUSHBUTTON | BS_LEFTTEXT | WS_TABSTOP, "button"},
        {"combobox", CBS_SIMPLE, nullptr},
        {"combobox", CBS_DROPDOWN, "combobox"},
        {"combobox", CBS_DROPDOWNLIST, "combobox"},
        {"comboboxex32", 0, "comboboxex"},
        {"edit", ES_AUTOHSCROLL, "edit"},
        {"scrollbar", SBS_SIZEGRIP, "sizer"},
        {"static", 0, nullptr},
    };
    for (const Case& c : cases) {
        CAPTURE(c.cls);
        CAPTURE(c.style);
        const char* kind = RawChildKind(c.cls, c.style);
        CHECK(std::string(kind ? kind : "(native)") == (c.kind ? c.kind : "(native)"));
    }
}

TEST_CASE("control dispatch: a raw dialog's children, clicked, renamed and destroyed") {
    RawDialog dialog;
    const HWND push = dialog.Child("BUTTON", BS_PUSHBUTTON, 7, "OK");
    const HWND other = dialog.Child("BUTTON", BS_PUSHBUTTON, 8, "Cancel");
    const HWND owner = dialog.Child("BUTTON", BS_OWNERDRAW, 9);
    const HWND group = dialog.Child("BUTTON", BS_GROUPBOX, 10);
    // Only the two push buttons are skinned; the owner-drawn button and the group box get no
    // TSkinControl.
    SkinChildWindows(dialog.frame);
    REQUIRE(dialog.frame.Controls.size() == 2);
    CHECK(FindSkinControlByHandle(dialog.frame, owner) == nullptr);
    CHECK(FindSkinControlByHandle(dialog.frame, group) == nullptr);
    TSkinControl* first = FindSkinControlByHandle(dialog.frame, push);
    TSkinControl* second = FindSkinControlByHandle(dialog.frame, other);
    REQUIRE(first);
    REQUIRE(second);
    SkinChildWindows(dialog.frame);
    CHECK(dialog.frame.Controls.size() == 2);  // a child is skinned once

    // doctest reruns the test case from the start for each SUBCASE, so every subcase gets a fresh
    // dialog with both buttons skinned.
    SUBCASE("press and release click through the parent, without capturing the mouse") {
        // The press goes straight to the button, and the skinner tracks Pushed itself. On release
        // it posts WM_COMMAND to the parent with control ID 7 and notification 0, which
        // PeekMessage then finds in the queue.
        SendMessageA(push, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        CHECK(first->Pushed());
        CHECK(GetCapture() == nullptr);
        SendMessageA(push, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        CHECK_FALSE(first->Pushed());
        MSG msg;
        REQUIRE(PeekMessageA(&msg, dialog.window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
        CHECK(msg.wParam == MAKEWPARAM(7, 0));
        CHECK(reinterpret_cast<HWND>(msg.lParam) == push);
    }
    SUBCASE("one hot button per window, and none left pointing at a freed one") {
        // HotButton is shared by the whole window, so hovering the second button moves it there.
        // Deleting that skinner must clear the pointer and drop the skinner from Controls.
        SendMessageA(push, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        CHECK(dialog.frame.HotButton == first);
        SendMessageA(other, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        CHECK(dialog.frame.HotButton == second);
        delete second;
        CHECK(dialog.frame.HotButton == nullptr);
        CHECK(dialog.frame.Controls.size() == 1);
    }
    SUBCASE("WM_SETTEXT keeps the new text, also when there is none") {
        SendMessageA(push, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Apply"));
        CHECK(first->Text == "Apply");
        // A null text pointer is stored as an empty string.
        SendMessageA(push, WM_SETTEXT, 0, 0);
        CHECK(first->Text.empty());
    }
    SUBCASE("a destroyed child is dead, freed by the purge, and nothing is given back to it") {
        // Destroying the window only marks its skinner asDead; PurgeDeadControls then frees it and
        // leaves the other skinner in place.
        DestroyWindow(push);
        CHECK(first->AttachState == asDead);
        dialog.frame.PurgeDeadControls();
        CHECK(dialog.frame.Controls.size() == 1);
        CHECK(dialog.frame.Controls.front() == second);
    }
}

TEST_CASE("control dispatch: an edit's spin child is skinned, and forgotten when it goes") {
    RawDialog dialog;
    const HWND edit = dialog.Child("EDIT", WS_BORDER, 3);
    const HWND spin = dialog.Child(UPDOWN_CLASSA, 0, 4, "", edit);
    // The up-down is a child of the edit. The edit's skinner finds it by the time PaintSkin
    // returns, and the purge after its window goes must null EditUpDown so the second paint runs
    // without it.
    SkinChildWindow(dialog.frame, edit);
    auto* skinned = dynamic_cast<TSkinEdit*>(FindSkinControlByHandle(dialog.frame, edit));
    REQUIRE(skinned);
    skinned->PaintSkin(nullptr);
    REQUIRE(skinned->EditUpDown);
    CHECK(skinned->EditUpDown->Handle == spin);
    DestroyWindow(spin);
    dialog.frame.PurgeDeadControls();
    CHECK(skinned->EditUpDown == nullptr);
    skinned->PaintSkin(nullptr);
}

TEST_CASE("control painting: what a paint borrows is given back") {
    RawDialog dialog;
    ui::TBitmap target;
    target.SetSize(140, 30);
    // Every subcase draws into this bitmap's DC rather than into a window DC.
    HDC dc = target.Canvas().Handle();

    SUBCASE("the control's canvas lets go of the DC") {
        const HWND push = dialog.Child("BUTTON", BS_PUSHBUTTON, 1, "OK");
        SkinChildWindow(dialog.frame, push);
        ui::TBitmap strip;
        strip.SetSize(20, 10);
        // The control variant draws through the window's ControlCanvas and must detach the DC from
        // it afterwards.
        DrawKeyedFrameControl(*dialog.frame.Controls.front(), dc, {0, 0, 10, 10}, strip, 1, 2);
        CHECK(dialog.frame.ControlCanvas.Handle() == nullptr);
        DrawKeyedFrameDC(dc, {0, 0, 10, 10}, strip, 1, 0);  // a frame count of 0 counts as 1
    }
    SUBCASE("a combo box paint leaves the DC's clip region as it was") {
        // The combo box paint needs the button border and the sunken edge, so both get small
        // images, the edge with four frames.
        dialog.data.ComboButton = std::make_unique<TDataSkinBorder>();
        dialog.data.ComboButton->Image.SetSize(40, 10);
        dialog.data.SunkEdge = std::make_unique<TDataSkinObject>();
        dialog.data.SunkEdge->Image.SetSize(40, 10);
        dialog.data.SunkEdge->FrameCount = 4;
        const HWND combo = dialog.Child("COMBOBOX", CBS_DROPDOWNLIST, 2);
        SkinChildWindow(dialog.frame, combo);
        HRGN before = CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn returns 0 when the DC has no clip region, so getting 0 both before and after
        // shows the paint removed any clip it set.
        CHECK(GetClipRgn(dc, before) == 0);
        dialog.frame.Controls.front()->DrawSkin(dc, {0, 0, 121, 21});
        HRGN after = CreateRectRgn(0, 0, 0, 0);
        CHECK(GetClipRgn(dc, after) == 0);
        DeleteObject(before);
        DeleteObject(after);
    }
    SUBCASE("a glyph with a count of 0 draws its whole picture") {
        ui::TBitmap glyph;
        glyph.SetSize(8, 8);
        glyph.Canvas().Brush().SetColor(RGB(255, 0, 255));
        glyph.Canvas().FillRect({0, 0, 8, 8});
        glyph.Canvas().Brush().SetColor(RGB(0, 128, 0));
        glyph.Canvas().FillRect({2, 2, 6, 6});
        target.Canvas().Brush().SetColor(ui::clWhite);
        target.Canvas().FillRect({0, 0, 140, 30});
        // The glyph is magenta with a green square. With a count of 0 the whole 8 x 8 picture is
        // used: the green lands at (3, 3), and the magenta corner leaves the white background
        // showing.
        DrawGlyph(dc, {0, 0}, 0, 1, glyph, true);
        CHECK(GetPixel(dc, 3, 3) == RGB(0, 128, 0));
        CHECK(GetPixel(dc, 0, 0) == RGB(255, 255, 255));
    }
}

TEST_CASE("control dispatch: a long double-byte window text is read whole") {
    RawDialog dialog;
    std::string text;
    for (int i = 0; i < 150; ++i) text += "\xD6\xD0";  // 150 times the GBK character for "middle"
    const HWND push = dialog.Child("BUTTON", BS_PUSHBUTTON, 1, text.c_str());
    SkinChildWindow(dialog.frame, push);
    // The 300-byte text must arrive whole both in the skinner's Text and through WindowText.
    CHECK(dialog.frame.Controls.front()->Text == text);
    CHECK(WindowText(push) == text);
}

TEST_CASE("control dispatch: a form's controls skinned, freed with their control, and given back") {
    ui::TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* button = new ui::TButton(&form);
    // Each control is parented on the form so that SkinComponentsOf reaches it.
    button->SetParent(&form);
    auto* panel = new ui::TPanel(&form);
    panel->SetParent(&form);
    // Navy is set before skinning so the detach subcase can check that exactly this colour comes
    // back.
    panel->SetColor(ui::clNavy);
    auto* check = new ui::TCheckBox(&form);
    check->SetParent(&form);
    check->SetTag(199);
    auto* label = new ui::TLabel(&form);
    label->SetParent(&form);

    TSkinData data(nullptr);
    data.Colours.ButtonFace = RGB(240, 230, 200);
    TWinSkinForm frame(nullptr);
    frame.Form = &form;
    frame.Handle = form.Handle();
    frame.SkinData = &data;
    // Skinning hooks the button's window procedure and sets the panel's colour to the skin's
    // ButtonFace.
    SkinComponentsOf(frame, form);
    REQUIRE(frame.Controls.size() == 2);  // the check box's tag keeps it native, the label has no rule
    TSkinControl* pushSkin = frame.Controls.front();
    CHECK(pushSkin->Control == button);
    CHECK(button->WindowProcHooked(pushSkin));
    CHECK(panel->Color() == RGB(240, 230, 200));
    SkinComponentsOf(frame, form);
    CHECK(frame.Controls.size() == 2);  // a control is skinned once

    SUBCASE("a control freed frees its subclasser, which leaves the window's list") {
        // Deleting the control deletes its skinner, which removes itself from Controls and leaves
        // only the panel's.
        delete button;
        REQUIRE(frame.Controls.size() == 1);
        CHECK(frame.Controls.front()->Control == panel);
    }
    SUBCASE("detaching gives the hook and the exact colour back") {
        // FreeSkinControls empties the list, unhooks the button and puts navy back on the panel.
        frame.FreeSkinControls();
        CHECK(frame.Controls.empty());
        CHECK_FALSE(button->WindowProcHooked(pushSkin));
        CHECK(panel->Color() == ui::clNavy);
    }
}
