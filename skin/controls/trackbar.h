// Track bars: the control draws its channel and ticks, the skin only the thumb, through the
// control's custom-draw notification.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "skincontrol.h"

namespace skin {

class TSkinDescription;

// The thumb picture: the vertical one for a vertical bar when the skin has it, else the
// horizontal one for either; null when the skin has neither.
ui::TBitmap* TrackThumbPicture(TSkinDescription& skin, bool vertical);

class TSkinTrackBar : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    bool BeforeMessage(ui::TMessage& m) override;
    LRESULT TrackBarCustomDraw(const NMCUSTOMDRAW& draw);
    void DrawTrackThumb(const NMCUSTOMDRAW& draw);
};

}  // namespace skin
