#include "imglist.h"

#include <utility>

#include "sysutils.h"

namespace ui {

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
    return Count() - 1;
}

HICON TImageList::GetIcon(int index) const {
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + IntToStr(index) + ")");
    return icons_[size_t(index)].get();
}

}  // namespace ui
