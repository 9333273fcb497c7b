#include "pictures.h"

#include <vector>

namespace console {

void LoadJpegPicture(ui::TImage* image, const char* resource) {
    std::vector<uint8_t> data = ui::LoadResourceData(resource);
    if (data.empty()) return;
    auto jpeg = std::make_unique<ui::TJPEGImage>();
    try {
        jpeg->LoadFromMemory(data.data(), data.size());
    } catch (const ui::EInvalidGraphic&) {
        return;
    }
    image->Picture().SetGraphic(std::move(jpeg));
}

std::unique_ptr<ui::TBitmap> LoadBitmapPicture(const char* resource) {
    auto bitmap = std::make_unique<ui::TBitmap>();
    std::vector<uint8_t> data = ui::LoadResourceData(resource);
    if (data.empty()) return bitmap;
    ui::TMemoryStream stream;
    stream.WriteBuffer(data.data(), int(data.size()));
    stream.SetPosition(0);
    try {
        bitmap->LoadFromStream(stream);
    } catch (const ui::EInvalidGraphic&) {
        // A damaged picture leaves the bitmap as it was: empty.
    }
    return bitmap;
}

void LoadBitmapPicture(ui::TImage* image, const char* resource) {
    std::unique_ptr<ui::TBitmap> bitmap = LoadBitmapPicture(resource);
    if (!bitmap->Empty()) image->Picture().SetGraphic(std::move(bitmap));
}

}  // namespace console
