// The platform's header control: a row of captioned sections whose widths the user drags.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <vector>

#include "controls.h"
#include "stdctrls.h"

namespace ui {

class THeaderControl;

// One section; a change goes to the header's window at once.
class THeaderSection : public TPersistent {
    UI_CLASS()
public:
    String Text() const { return text_; }
    void SetText(const String& s);
    int Width() const { return width_; }
    void SetWidth(int v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    int Index() const;
    int Left() const;  // from the header's left edge

private:
    friend class THeaderControl;
    explicit THeaderSection(THeaderControl* header) : header_(header) {}
    THeaderControl* header_;
    String text_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
};

using TSectionNotifyEvent = std::function<void(TObject* sender, THeaderSection* section)>;

// Sections are kept across a new window. A click on a section fires OnSectionClick; a
// divider dragged to a new place fires OnSectionResize once the section has its new width.
class THeaderControl : public TWinControl {
    UI_CLASS()
public:
    explicit THeaderControl(TComponent* owner);

    int SectionCount() const { return int(sections_.size()); }
    THeaderSection* Sections(int index) const { return sections_.at(index).get(); }
    THeaderSection* AddSection(const String& text, int width);
    void DeleteSection(int index);
    void ClearSections();

    TSectionNotifyEvent OnSectionClick;
    TSectionNotifyEvent OnSectionResize;

    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void InitWnd() override;

private:
    friend class THeaderSection;
    void SendSection(UINT msg, int index) const;
    void Notified(const NMHDR& note);
    void SectionResized(const NMHEADERA& note);

    std::vector<std::unique_ptr<THeaderSection>> sections_;
};

}  // namespace ui
