// Pictures and panels.
#pragma once

#include "controls.h"
#include "forms.h"
#include "stdctrls.h"

namespace ui {

// Shows a picture, at its own size, centred or stretched over the control. A transparent
// bitmap leaves out the pixels of its bottom-left pixel's colour.
class TImage : public TGraphicControl {
    UI_CLASS()
public:
    explicit TImage(TComponent* owner);

    TPicture& Picture() { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);

protected:
    void Paint() override;

private:
    RECT DestRect() const;
    void PictureChanged();

    TPicture picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool autoSize_ = false;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A container in its colour, with bevels and a caption.
class TPanel : public TCustomControl {
    UI_CLASS()
public:
    explicit TPanel(TComponent* owner);

    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut b);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut b);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int w);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

    void Dispatch(TMessage& m) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    void PaintBevel(RECT& r, TBevelCut cut);

    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    TBorderStyle borderStyle_ = bsNone;
    TAlignment alignment_ = taCenter;
};

}  // namespace ui
