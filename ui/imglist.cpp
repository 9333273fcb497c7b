#include "imglist.h"

#include <utility>

#include "sysutils.h"

namespace ui {

namespace {
struct BitmapDeleter {
    void operator()(HBITMAP b) const { DeleteObject(b); }
};
}  // namespace

// The customary tree puts TCustomImageList between the list and TComponent.
static const ClassInfo& CustomImageListClass() {
    static const ClassInfo info{"TCustomImageList", &TComponent::StaticClass(), {}};
    return info;
}

UI_DEFINE_CLASS(TImageList, CustomImageListClass())

int TImageList::AddIcon(HICON icon) {
    if (!icon) throw Exception("Invalid image");
    IconPtr owned(icon);
    icons_.push_back(std::move(owned));
    if (handle_) ImageList_AddIcon(handle_.get(), icon);
    return Count() - 1;
}

// The platform's image list cuts the strip and makes the masks; the pictures leave it as icons.
int TImageList::AddMasked(TBitmap& strip, TColor mask) {
    if (strip.Empty()) throw Exception("Invalid image");
    const int first = Count();
    const int cells = strip.Width() / Width();
    std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, HandleDeleter> cutter(
        ImageList_Create(Width(), Height(), ILC_COLOR24 | ILC_MASK, cells, 0));
    // ImageList_AddMasked blackens the masked pixels of the bitmap it is given: give it a copy.
    const std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter> copy(
        static_cast<HBITMAP>(CopyImage(strip.Handle(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    ImageList_AddMasked(cutter.get(), copy.get(), ColorToRGB(mask));
    for (int i = 0; i < ImageList_GetImageCount(cutter.get()); ++i)
        AddIcon(ImageList_GetIcon(cutter.get(), i, ILD_NORMAL));
    return first;
}

void TImageList::Clear() {
    icons_.clear();
    if (handle_) ImageList_RemoveAll(handle_.get());
}

HIMAGELIST TImageList::Handle() const {
    if (!handle_) {
        handle_.reset(ImageList_Create(Width(), Height(), ILC_COLOR24 | ILC_MASK, Count(), 1));
        for (const IconPtr& icon : icons_) ImageList_AddIcon(handle_.get(), icon.get());
    }
    return handle_.get();
}

HICON TImageList::GetIcon(int index) const {
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + IntToStr(index) + ")");
    return icons_[size_t(index)].get();
}

}  // namespace ui
