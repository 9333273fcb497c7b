// Progress bars painted from the skin's Progress element: a bar stretched to the position, or
// the chunk picture repeated.
#pragma once

#include "skincontrol.h"

namespace skin {

// The right edge of the filled part of r, for pos of max; r.left when nothing is filled.
// Computed in 64 bits: a large file counts its bytes.
int ProgressFillRight(const RECT& r, int pos, int max);

class TSkinProgress : public TSkinControl {
    UI_CLASS()
public:
    using TSkinControl::TSkinControl;
    void DrawSkin(HDC dc, const RECT& r) override;
    void DrawProgressChunks(HDC dc, const RECT& r);

private:
    int Position() const;
    int Maximum() const;
    void PrepareShared(const RECT& r);
};

}  // namespace skin
