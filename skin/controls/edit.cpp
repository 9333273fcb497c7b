/*
 * Skins edit controls with a two-line frame, skin shadow outside and white inside, drawn only when
 * the client area is smaller than the window both ways. WM_PRINT takes its own path, which frames
 * with the printing DC's brush. An up-down or spin child is taken on as a TSkinUpDown, which the
 * edit tracks until it is freed.
 */
#include "edit.h"

#include "skin/skindata.h"
#include "skin/skinmanager.h"
#include "ui/gdiobjects.h"
#include "updown.h"

namespace skin {

bool EditHasBorder(const RECT& r, const RECT& client) {
    // r is taken to start at 0,0. A 100x20 window with a 96x16 client has a border. A borderless
    // edit with a vertical bar (83x20 client) differs in width only and gets no frame.
    return client.right - client.left != r.right && client.bottom - client.top != r.bottom;
}

bool EditHasPrintBorder(const RECT& r, const RECT& client) {
    // The print frame needs more than two pixels of difference each way: a client 96 wide in a
    // 100-pixel window passes, one 98 wide does not.
    return client.right - client.left + 2 < r.right && client.bottom - client.top + 2 < r.bottom;
}

UI_DEFINE_CLASS(TSkinEdit, TSkinControl::StaticClass())

void TSkinEdit::AfterMessage(ui::TMessage& m) {
    switch (m.Msg) {
        case WM_PAINT:
            // A WM_PAINT that carries a DC in WParam is not followed by a skin repaint; neither
            // message reaches the base class.
            if (!m.WParam) PaintSkin(nullptr);
            return;
        case WM_PRINT:
            PrintEditFrame(reinterpret_cast<HDC>(m.WParam));
            return;
    }
    TSkinControl::AfterMessage(m);
}

// The up-down lives with the edit; when it goes first, the edit forgets it.
void TSkinEdit::FindSpinChild() {
    // Only direct children are searched, and the search repeats on each paint until an up-down is
    // found.
    for (HWND child = GetTopWindow(Handle); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string cls = WindowClassName(child);
        if (cls != "msctls_updown32" && cls != "TSpinButton") continue;
        auto* upDown = new TSkinUpDown(Owner());
        upDown->AttachHandle(child, SkinData, Form, Canvas);
        upDown->InEdit = true;
        EditUpDown = upDown;
        // Asking for notification lets Notification clear EditUpDown when the up-down is freed, so
        // a later paint searches again.
        upDown->NotifyWhenFreed(this);
        return;
    }
}

void TSkinEdit::Notification(ui::TComponent* component, bool removing) {
    TSkinControl::Notification(component, removing);
    if (removing && component == EditUpDown) EditUpDown = nullptr;
}

void TSkinEdit::DrawSkin(HDC dc, const RECT& r) {
    if (!EditUpDown) FindSpinChild();
    RECT client;
    GetClientRect(Handle, &client);
    if (!EditHasBorder(r, client)) return;
    ui::BrushPtr shadow(CreateSolidBrush(ui::ColorToRGB(SkinData->Colours.ButtonShadow)));
    ui::BrushPtr white(CreateSolidBrush(RGB(255, 255, 255)));
    RECT frame = r;
    FrameRect(dc, &frame, shadow.get());
    InflateRect(&frame, -1, -1);
    FrameRect(dc, &frame, white.get());
}

void TSkinEdit::PrintEditFrame(HDC dc) {
    PaintWindow(dc, [this](HDC target, const RECT& r) { DrawPrintFrame(target, r); });
}

// The inner line takes the brush the printing DC holds.
void TSkinEdit::DrawPrintFrame(HDC dc, const RECT& r) {
    RECT client;
    GetClientRect(Handle, &client);
    if (!EditHasPrintBorder(r, client)) return;
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    // The inner line is drawn first with the printing DC's current brush, then the outer line with
    // the skin's shadow colour.
    FrameRect(dc, &inner, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
    ui::BrushPtr shadow(CreateSolidBrush(ui::ColorToRGB(SkinData->Colours.ButtonShadow)));
    FrameRect(dc, &r, shadow.get());
}

}  // namespace skin
