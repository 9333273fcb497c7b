/*
 * Mirrors a list of header sections into the platform's header window. Each section setter stores
 * its value and re-sends that section's item through SendSection, which does nothing until the
 * window exists. InitWnd then inserts every section in order. Adding and deleting sections change
 * the vector and the window item at the same index. CN_NOTIFY messages are routed to the click and
 * resize events, and a resize copies the window's new width back into the section.
 */
#include "header.h"

#include <commctrl.h>

#include <algorithm>

#include "comctrls.h"
#include "enumprops.h"

namespace ui {

// ---------------------------------------------------------------- THeaderSection

UI_DEFINE_CLASS(THeaderSection, TPersistent::StaticClass(),
                PropStr<THeaderSection>("Text", &THeaderSection::Text, &THeaderSection::SetText),
                PropInt<THeaderSection>("Width", &THeaderSection::Width, &THeaderSection::SetWidth),
                PropEnum<THeaderSection>("Alignment", AlignmentNames(), &THeaderSection::Alignment,
                                         &THeaderSection::SetAlignment))

void THeaderSection::SetText(const String& s) {
    text_ = s;
    // Index is a linear search of the header's list, so each setter costs time in proportion to
    // the section count.
    header_->SendSection(HDM_SETITEMA, Index());
}

void THeaderSection::SetWidth(int v) {
    // A negative width is stored as 0; for example, -5 becomes 0.
    width_ = std::max(v, 0);
    header_->SendSection(HDM_SETITEMA, Index());
}

void THeaderSection::SetAlignment(TAlignment a) {
    alignment_ = a;
    header_->SendSection(HDM_SETITEMA, Index());
}

int THeaderSection::Index() const {
    const auto& all = header_->sections_;
    // When the section is not in the list, find_if returns end, which gives SectionCount().
    return int(std::find_if(all.begin(), all.end(), [this](const auto& s) { return s.get() == this; }) - all.begin());
}

int THeaderSection::Left() const {
    int left = 0;
    // Sums the widths of the sections before this one; widths 50 and 80 give the third section a
    // Left of 130.
    for (int i = 0; i < Index(); ++i) left += header_->Sections(i)->Width();
    return left;
}

// ---------------------------------------------------------------- THeaderControl

UI_DEFINE_CLASS(THeaderControl, TWinControl::StaticClass())

THeaderControl::THeaderControl(TComponent* owner) : TWinControl(owner) {
    // The platform's header follows the mouse itself.
    controlStyle_ = csSetCaption | csDoubleClicks;
    width_ = 200;
    height_ = 17;
    SetAlign(alTop);
}

void THeaderControl::CreateParams(TCreateParams& params) {
    InitCommonControlClasses(ICC_LISTVIEW_CLASSES);
    TWinControl::CreateParams(params);
    params.BaseClassName = WC_HEADERA;
    // The caption is cleared, so the window has no text of its own; the sections carry all the
    // text.
    params.Caption.clear();
    params.Style |= HDS_BUTTONS | HDS_HORZ;
}

void THeaderControl::InitWnd() {
    TWinControl::InitWnd();
    // Sections added before the window existed were skipped by SendSection, so they are inserted
    // here.
    for (int i = 0; i < SectionCount(); ++i) SendSection(HDM_INSERTITEMA, i);
}

// Inserts or updates the window's item of a section.
void THeaderControl::SendSection(UINT msg, int index) const {
    HWND h = WindowHandle();
    if (!h) return;
    // The table is indexed by the alignment value, in the order left, right, centre.
    static const int kFormat[] = {HDF_LEFT, HDF_RIGHT, HDF_CENTER};
    const THeaderSection& s = *sections_[index];
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    // The pointer into the section's string is only used during the synchronous SendMessageA call.
    item.pszText = const_cast<char*>(s.text_.c_str());
    item.cxy = s.width_;
    item.fmt = HDF_STRING | kFormat[s.alignment_];
    SendMessageA(h, msg, index, reinterpret_cast<LPARAM>(&item));
}

THeaderSection* THeaderControl::AddSection(const String& text, int width) {
    sections_.emplace_back(new THeaderSection(this));
    THeaderSection* s = sections_.back().get();
    s->text_ = text;
    s->width_ = std::max(width, 0);
    SendSection(HDM_INSERTITEMA, SectionCount() - 1);
    return s;
}

void THeaderControl::DeleteSection(int index) {
    if (index < 0 || index >= SectionCount()) return;
    sections_.erase(sections_.begin() + index);
    if (HWND h = WindowHandle()) SendMessageA(h, HDM_DELETEITEM, index, 0);
}

void THeaderControl::ClearSections() {
    while (SectionCount() > 0) DeleteSection(SectionCount() - 1);
}

// The window tells the new width with the change, before its own item rectangles follow.
void THeaderControl::SectionResized(const NMHEADERA& note) {
    const int index = note.iItem;
    if (index < 0 || index >= SectionCount() || !note.pitem || !(note.pitem->mask & HDI_WIDTH)) return;
    THeaderSection* s = sections_[index].get();
    // A notification carrying the width the section already holds fires no event.
    if (note.pitem->cxy == s->width_) return;
    s->width_ = note.pitem->cxy;
    if (OnSectionResize) OnSectionResize(this, s);
}

// The header asks its parent which character set to notify in; both are understood.
void THeaderControl::Notified(const NMHDR& note) {
    // The ANSI and wide layouts place iItem, pitem, mask and cxy alike, so one view serves both
    // codes.
    const auto& header = reinterpret_cast<const NMHEADERA&>(note);
    const int index = header.iItem;
    switch (note.code) {
        case HDN_ITEMCLICKA: case HDN_ITEMCLICKW:
            if (index >= 0 && index < SectionCount() && OnSectionClick) OnSectionClick(this, Sections(index));
            break;
        case HDN_ITEMCHANGEDA: case HDN_ITEMCHANGEDW:
            SectionResized(header);
            break;
    }
}

void THeaderControl::Dispatch(TMessage& m) {
    if (m.Msg == CN_NOTIFY) {
        Notified(*reinterpret_cast<NMHDR*>(m.LParam));
        // The notification is answered here and is not passed on to the base dispatch.
        m.Result = 0;
        return;
    }
    TWinControl::Dispatch(m);
}

}  // namespace ui
