// In-place changes of 24-bit skin pictures: grey, mirrored, flipped and turned.
#pragma once

#include "ui/graphics.h"

namespace skin {

void GrayBitmap(ui::TBitmap& bitmap);         // each pixel's channels := their mean
void MirrorBitmap(ui::TBitmap& bitmap);       // left to right
void FlipBitmap(ui::TBitmap& bitmap);         // top to bottom
void RotateBitmapLeft(ui::TBitmap& bitmap);   // a quarter turn counter-clockwise
void RotateBitmapRight(ui::TBitmap& bitmap);  // a quarter turn clockwise

}  // namespace skin
