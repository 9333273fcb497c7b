/*
 * Loads resource pictures into images or bitmaps. A resource that is missing or cannot be read
 * leaves the image as it was.
 */
#include "pictures.h"

#include <vector>

namespace console {

void LoadJpegPicture(ui::TImage* image, const char* resource) {
    std::vector<uint8_t> data = ui::LoadResourceData(resource);
    // With no data, the image keeps its current picture.
    if (data.empty()) return;
    auto jpeg = std::make_unique<ui::TJPEGImage>();
    try {
        jpeg->LoadFromMemory(data.data(), data.size());
    } catch (const ui::EInvalidGraphic&) {
        // Data that fails to load as JPEG is dropped, and the image keeps its picture.
        return;
    }
    image->Picture().SetGraphic(std::move(jpeg));
}

std::unique_ptr<ui::TBitmap> LoadBitmapPicture(const char* resource) {
    std::unique_ptr<ui::TBitmap> bitmap = ui::LoadResourceBitmap(resource);
    // An empty bitmap stands in for a missing resource, so callers can dereference the result
    // without checking.
    return bitmap ? std::move(bitmap) : std::make_unique<ui::TBitmap>();
}

void LoadBitmapPicture(ui::TImage* image, const char* resource) {
    if (auto bitmap = ui::LoadResourceBitmap(resource)) image->Picture().SetGraphic(std::move(bitmap));
}

}  // namespace console
