// The GDI owners the skin engine draws with, from the class library.
#pragma once

#include "ui/gdiobjects.h"

namespace skin {

using ui::BitmapPtr;
using ui::BrushPtr;
using ui::GdiObjectDeleter;
using ui::GdiPtr;
using ui::RegionPtr;
using ui::TMemoryDC;

}  // namespace skin
