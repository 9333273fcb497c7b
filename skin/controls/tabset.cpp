/*
 * Paints the tab set from the skin's Tabs picture. AttachControl hooks the tab set's window, keeps
 * an upside-down copy of the picture, and wraps the scroller's window in a horizontal TSkinUpDown.
 * DrawSkin measures each tab text in the tab set's font and places the tabs with TabSetLayout. It
 * then draws them as nine-grids with centred captions into a bitmap of r's size and copies that
 * bitmap to the DC.
 */
#include "tabset.h"

#include <algorithm>

#include "paint.h"
#include "skin/imgutil.h"
#include "skin/skindata.h"
#include "skin/skindraw.h"
#include "ui/tabset.h"
#include "updown.h"

namespace skin {

std::vector<TTabSetPlace> TabSetLayout(const std::vector<int>& textWidths, int firstIndex, int startMargin,
                                       int endMargin, int width, bool scrollerShown) {
    std::vector<TTabSetPlace> places;
    // For example, text widths {40,30}, margins 5 and 5, width 100 and the scroller shown give a
    // limit of 95. Tab 0 is 49 wide: 5+49+12=66 fits, giving {0,5,54}. Tab 1 is 39 wide:
    // 54+39+12=105 does not fit, so it is left out.
    const int limit = width - endMargin;
    int x = startMargin;
    // A negative first index counts from 0.
    for (int i = std::max(firstIndex, 0); i < int(textWidths.size()); ++i) {
        const int w = textWidths[size_t(i)] + 9;
        // The loop uses continue, not break, and x does not advance, so a narrower later tab can
        // still take the space.
        if (x + w + (scrollerShown ? 12 : 0) > limit) continue;
        places.push_back({i, x, x + w});
        x += w;
    }
    return places;
}

UI_DEFINE_CLASS(TSkinTab31, TSkinControl::StaticClass())

// The tab set is hooked as a window; its scroller's arrows become a horizontal up-down.
void TSkinTab31::AttachControl(TWinSkinForm* form, TSkinData* skinData, bool, ui::TCanvas* canvas) {
    // A second attach does nothing.
    if (Attached) return;
    auto* tabSet = dynamic_cast<ui::TTabSet*>(Owner());
    if (!tabSet) return;
    TSkinControl::AttachHandle(tabSet->Handle(), skinData, form, canvas);
    PrepareTabSetImage();
    if (ui::TScroller* scroller = tabSet->Scroller()) {
        Scroller = scroller;
        ScrollerUpDown = new TSkinUpDown(Owner());
        // Horizontal makes the up-down show left and right arrows.
        ScrollerUpDown->Horizontal = true;
        ScrollerUpDown->AttachHandle(scroller->Handle(), skinData, form, canvas);
        ScrollerUpDown->NotifyWhenFreed(this);
    }
    InvalidateRect(Handle, nullptr, TRUE);
}

void TSkinTab31::Notification(ui::TComponent* component, bool removing) {
    TSkinControl::Notification(component, removing);
    if (removing && component == ScrollerUpDown) ScrollerUpDown = nullptr;
}

void TSkinTab31::SkinChanged() {
    TSkinControl::SkinChanged();
    PrepareTabSetImage();
}

// The tabs hang from the top edge: the picture is turned upside down once.
void TSkinTab31::PrepareTabSetImage() {
    // The old copy is cleared first, so a skin without a Tabs picture leaves TabImage empty and
    // DrawSkin then draws nothing.
    TabImage.Assign(ui::TBitmap());
    if (!SkinData->Tabs || SkinData->Tabs->Image.Empty()) return;
    TabImage.Assign(SkinData->Tabs->Image);
    FlipBitmap(TabImage);
}

// The tab set still paints itself after the skin; the skin paints once more after it.
bool TSkinTab31::BeforeMessage(ui::TMessage& m) {
    // Of the messages TakePaint takes, only WM_PAINT goes on to the tab set.
    if (TakePaint(m)) return m.Msg == WM_PAINT;
    return TSkinControl::BeforeMessage(m);
}

void TSkinTab31::DrawSkin(HDC dc, const RECT& r) {
    auto* tabSet = dynamic_cast<ui::TTabSet*>(Owner());
    if (!tabSet || !SkinData->Tabs || SkinData->Tabs->Image.Empty() || TabImage.Empty()) return;
    const TDataSkinBorder& tabs = *SkinData->Tabs;
    ui::TBitmap picture;
    // When r has no area the bitmap stays empty, and nothing is drawn.
    picture.SetSize(r.right - r.left, r.bottom - r.top);
    if (picture.Empty()) return;
    ui::TCanvas& canvas = picture.Canvas();
    FillFace(canvas.Handle(), {0, 0, picture.Width(), picture.Height()});
    canvas.Font().Assign(tabSet->Canvas().Font());
    std::vector<int> widths;
    // The widths are measured in the same font the captions are drawn in, so the layout and the
    // text agree.
    for (const std::string& text : tabSet->Tabs().Items()) widths.push_back(canvas.TextWidth(text));
    const bool scrollerShown = Scroller && Scroller->Visible();
    for (const TTabSetPlace& tab : TabSetLayout(widths, tabSet->FirstIndex(), tabSet->StartMargin(),
                                                tabSet->EndMargin(), picture.Width(), scrollerShown)) {
        // The selected tab (TabIndex) uses frame 2 and the hover text colour. Every other tab uses
        // frame 1.
        const int frame = tab.Index == tabSet->TabIndex() ? 2 : 1;
        const RECT at{tab.Left, 0, tab.Right, picture.Height()};
        DrawNineGrid(canvas.Handle(), at, TabImage, tabs.Margins(), frame, std::max(tabs.FrameCount, 1),
                     tabs.Trans != 0, tabs.Tile != 0, false);
        canvas.Font().SetColor(frame == 1 ? tabs.NormalColour2 : tabs.MouseOverColour2);
        // Each Index is below the number of widths, which is the item count, so the lookup stays
        // in range.
        DrawCaption(*this, canvas, at, tabSet->Tabs().Items()[size_t(tab.Index)], true, DT_CENTER);
    }
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, canvas.Handle(), 0, 0, SRCCOPY);
}

}  // namespace skin
