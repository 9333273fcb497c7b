/*
 * Setters for one status-bar panel. Each setter stores its value and then asks the owning bar to
 * UpdatePanels, so the change shows at once. The name tables let the class registration read and
 * write the enum properties by name. Index finds the panel by looking for this pointer among the
 * bar's panels.
 */
#include "statuspanel.h"

#include <algorithm>

#include "comctrls.h"
#include "enumprops.h"

namespace ui {

namespace {
const EnumNames& BevelNames() {
    static const EnumNames names{"pbNone", "pbLowered", "pbRaised"};
    return names;
}
const EnumNames& BiDiModeNames() {
    static const EnumNames names{"bdLeftToRight", "bdRightToLeft"};
    return names;
}
}  // namespace

UI_DEFINE_CLASS(TStatusPanel, TPersistent::StaticClass(),
                PropStr<TStatusPanel>("Text", &TStatusPanel::Text, &TStatusPanel::SetText),
                PropInt<TStatusPanel>("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth),
                PropEnum<TStatusPanel>("Alignment", AlignmentNames(), &TStatusPanel::Alignment,
                                       &TStatusPanel::SetAlignment),
                PropEnum<TStatusPanel>("Bevel", BevelNames(), &TStatusPanel::Bevel, &TStatusPanel::SetBevel),
                PropEnum<TStatusPanel>("BiDiMode", BiDiModeNames(), &TStatusPanel::BiDiMode, &TStatusPanel::SetBiDiMode))

void TStatusPanel::SetText(const String& s) {
    text_ = s;
    bar_->UpdatePanels();
}

void TStatusPanel::SetWidth(int v) {
    // A negative width becomes 0.
    width_ = std::max(v, 0);
    bar_->UpdatePanels();
}

void TStatusPanel::SetAlignment(TAlignment a) {
    alignment_ = a;
    bar_->UpdatePanels();
}

void TStatusPanel::SetBevel(TStatusPanelBevel b) {
    bevel_ = b;
    bar_->UpdatePanels();
}

void TStatusPanel::SetBiDiMode(TBiDiMode m) {
    biDiMode_ = m;
    bar_->UpdatePanels();
}

int TStatusPanel::Index() const {
    // The search compares pointers, so it returns -1 when the bar no longer lists this panel.
    for (int i = 0; i < bar_->PanelCount(); ++i)
        if (bar_->Panels(i) == this) return i;
    return -1;
}

}  // namespace ui
