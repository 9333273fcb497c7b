// The console's pictures, stored in the program as resources (teacher.rc, tools/make-pictures.py).
// A program built without one shows nothing in its place.
#pragma once

#include <memory>

#include "ui/extctrls.h"
#include "ui/graphics.h"

namespace console {

void LoadJpegPicture(ui::TImage* image, const char* resource);
// Never null; empty when the resource is missing.
std::unique_ptr<ui::TBitmap> LoadBitmapPicture(const char* resource);
void LoadBitmapPicture(ui::TImage* image, const char* resource);

}  // namespace console
