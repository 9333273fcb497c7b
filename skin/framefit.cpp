// The frame's geometry: its metrics, the client area it leaves, the hit test of its title
// strip and menu band, and the window's fit to its client area plus the skin frame.
#include <windowsx.h>

#include "skindata.h"
#include "skinform.h"
#include "skinmanager.h"

namespace skin {

void TWinSkinForm::LoadFrameMetrics() {
    if (SkinData->SkinEmpty) return;
    // Border widths are derived from the skin again each time; the menu height carried over from
    // the previous metrics stays, except that a borderless window gets none.
    Frame = FrameMetricsOf(*SkinData, BorderKind, BorderKind == bkNone ? 0 : Frame.MenuHeight);
    // The buttons are rebuilt from the skin's definitions, so the old ones are freed first.
    FreeSysButtons();
    for (auto& definition : SkinData->TitleButtons) {
        if (definition->Action == 3 || definition->Action == 11) {
            // Definitions with action 3 or 11 take the form's icon when their own picture or the
            // skin's default icon is empty, and then paint as a single frame.
            if (definition->Image.Empty() || SkinData->DefaultIcon.Empty()) definition->Image.Assign(IconBitmap);
            definition->FrameCount = 1;
        }
        SysButtons.push_back(std::make_unique<TWinSysButton>(*definition, *this));
    }
}

void TWinSkinForm::NCCalcSize(ui::TMessage& m) {
    CallSavedProc(m);
    // A zero wParam means lParam points to a single RECT, not NCCALCSIZE_PARAMS, so the saved
    // procedure's answer stands.
    if (LOBYTE(m.WParam) == 0) {
        m.Result = 0;
        return;
    }
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(m.LParam);
    if ((IsMDIChild() && WindowState != fwNormal) || BorderKind == bkNone) {
        // These windows keep the client rectangle the saved procedure computed; copying it into
        // rgrc[1] with WVR_VALIDRECTS marks it as the valid destination.
        params->rgrc[1] = params->rgrc[0];
        m.Result = WVR_VALIDRECTS;
        return;
    }
    const WINDOWPOS& p = *params->lppos;
    params->rgrc[0] = FrameClientRect(Frame, p.x, p.y, p.cx, p.cy);
    params->rgrc[1] = params->rgrc[0];
    m.Result = WVR_VALIDRECTS;
}

POINT TWinSkinForm::ScreenToFrame(int x, int y) const {
    POINT p{x, y};
    ScreenToClient(Handle, &p);
    if (WindowState != fwMinimised) {
        // The client origin lies Left pixels in and Top plus MenuHeight down in the window, so
        // adding them turns client into window coordinates.
        p.x += Frame.Left;
        p.y += Frame.Top + Frame.MenuHeight;
    }
    return p;
}

void TWinSkinForm::NCHitTest(ui::TMessage& m) {
    CallSavedProc(m);
    // Only points that the saved procedure found on nothing are reclassified by the skin.
    if (m.Result != HTNOWHERE) return;
    m.Result = FrameHitTest(Frame, ScreenToFrame(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)));
}

TWinSysButton* TWinSkinForm::SysButtonAt(POINT p) const {
    for (const auto& b : SysButtons)
        if (b->Visible && b->Definition.Action >= 0 && PtInRect(&b->BoundsRect, p)) return b.get();
    return nullptr;
}

void TWinSkinForm::GetMinMaxInfo(ui::TMessage& m) {
    CallSavedProc(m);
    // The state is read first because every branch below depends on it; an MDI child restored to
    // normal also clears the manager's maximised-child flag.
    ReadWindowState();
    TSkinManage* manager = SkinManager();
    if (WindowState == fwMinimised) {
        SetCaptionStyles(true);
    } else if (!IsMDIChild()) {
        SetCaptionStyles(false);
    } else if (WindowState == fwNormal) {
        if (manager && manager->MDIChildMax) manager->SetMdiMax(false);
        SetCaptionStyles(false);
    } else {
        SetCaptionStyles(true);
    }
    // A sizeable window may be tracked up to the size of a maximised one.
    if (BorderKind == bkSizeable)
        reinterpret_cast<MINMAXINFO*>(m.LParam)->ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXIMIZED),
                                                                   GetSystemMetrics(SM_CYMAXIMIZED)};
}

int TWinSkinForm::MeasureSpace() {
    HDC dc = GetWindowDC(Handle);
    HGDIOBJ old = SelectObject(dc, captionFont_ ? captionFont_.get() : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, " ", 1, &size);
    SelectObject(dc, old);
    ReleaseDC(Handle, dc);
    return size.cx;
}

void TWinSkinForm::MoveChildrenRight(int shift) {
    HWND child = GetTopWindow(Handle);
    while (child) {
        // The next sibling is read before moving, because SetWindowPos with HWND_TOP reorders the
        // chain being walked.
        const HWND next = GetWindow(child, GW_HWNDNEXT);
        RECT r;
        GetWindowRect(child, &r);
        POINT at{r.left, r.top};
        // SetWindowPos places a child in its parent's client coordinates, so the screen position
        // is converted first.
        ScreenToClient(Handle, &at);
        SetWindowPos(child, HWND_TOP, at.x + shift, at.y, r.right - r.left, r.bottom - r.top,
                     SWP_NOSENDCHANGING | SWP_NOOWNERZORDER);
        child = next;
    }
}

// The window is sized to its client area plus the skin's frame. The client height of a form
// is what it has inside its native frame as measured at attach, whatever that frame is.
void TWinSkinForm::FitFrame(bool refresh) {
    if (WindowState == fwMaximised) {
        FrameChanged();
        return;
    }
    int width;
    if (refresh) {
        GetClientRect(Handle, &ClientSize);
        width = ClientSize.right + Frame.Width();
    } else if (Form) {
        // The client height is the current window height minus the native frame measured at
        // attach.
        ClientSize.bottom = ClientSize.top + WindowSize(Handle).cy - NativeFrame.cy;
        width = Form->ClientWidth() + Frame.Width();
    } else {
        width = ClientSize.right - ClientSize.left + Frame.Width();
    }
    const int height = ClientSize.bottom - ClientSize.top + Frame.Height();
    if (!refresh && (WindowClass == "TMessageForm" || WindowClass == "#32770")) {
        SpaceWidth = MeasureSpace();
        Caption = GetWindowCaption(Handle);
        const int need = CaptionWidthNeed(Frame, SkinData->Title, Caption.size(), SpaceWidth);
        // A message dialog narrower than its caption needs grows to fit, and its children shift by
        // half the gain: width 200 with need 260 moves them 30 pixels right.
        if (width < need) {
            MoveChildrenRight((need - width) / 2);
            width = need;
        }
    }
    SetWindowPos(Handle, nullptr, 0, 0, width, height, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE);
}

}  // namespace skin
