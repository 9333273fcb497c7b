#include "noticeplaces.h"

#include <utility>

#include "ui/forms.h"

namespace console {

UI_DEFINE_CLASS(TEaPopup, ui::TComponent::StaticClass(),
                ui::PropStr<TEaPopup>("Title", &TEaPopup::Title, &TEaPopup::SetTitle),
                ui::PropStr<TEaPopup>("Messages", &TEaPopup::Messages, &TEaPopup::SetMessages),
                ui::PropInt<TEaPopup>("StayTime", &TEaPopup::StayTime, &TEaPopup::SetStayTime),
                ui::PropInt<TEaPopup>("PopHeight", &TEaPopup::PopHeight, &TEaPopup::SetPopHeight),
                ui::PropInt<TEaPopup>("PopWidth", &TEaPopup::PopWidth, &TEaPopup::SetPopWidth),
                ui::PropInt<TEaPopup>("type_id", &TEaPopup::type_id, &TEaPopup::Settype_id),
                ui::PropStr<TEaPopup>("type_str", &TEaPopup::type_str, &TEaPopup::Settype_str))

namespace {

constexpr int kSlotsPerColumn = 5;
// Queued notices are made on timer ticks, whose messages come after every other.
constexpr unsigned kQueueStepMs = 10;

int FirstFreeSlot() {
    for (int i = 0; i < kPopupSlotCount; ++i)
        if (!PopupSlots[i].used) return i;
    return -1;
}

int ValidStay(int seconds) { return seconds <= 0 ? 5 : seconds; }

}  // namespace

// Notices left over from an earlier component hold no place any more.
TEaPopup::TEaPopup(ui::TComponent* owner) : ui::TComponent(owner) {
    for (TPopupSlot& slot : PopupSlots) slot.used = 0;
    queueTimer_ = std::make_unique<ui::TTimer>(nullptr);
    queueTimer_->SetEnabled(false);
    queueTimer_->SetInterval(kQueueStepMs);
    queueTimer_->OnTimer = [this](ui::TObject*) { ShowQueued(); };
}

void TEaPopup::SetStayTime(int seconds) { stayTime_ = ValidStay(seconds); }

TPoPMsg* TEaPopup::NewNotice() {
    auto* notice = new TPoPMsg(this);
    notice->SetFormStyle(ui::fsStayOnTop);
    notice->PopWidth = popWidth_;
    notice->PopHeight = popHeight_;
    notice->ImgClose->SetLeft(popWidth_ - 25);
    notice->type_id = typeId_;
    notice->type_str = typeStr_;
    notice->MessageText->OnClick = [this](ui::TObject* s) { MsgClick(s); };
    // Its window is made with it, not when it is shown: the two halves of the work weigh alike.
    notice->HandleNeeded();
    return notice;
}

TPoPMsg* TEaPopup::TakeNotice() {
    return built_ ? std::exchange(built_, nullptr) : NewNotice();
}

// A new column starts at the bottom; the others stand on the place below them, as it was
// when that place was last taken. With every place taken the notice is not even made: a
// window built only to be thrown away costs a busy classroom's console more than the rest of
// what it does for a student.
void TEaPopup::ShowPopup(const ui::String& title, const ui::String& text, int seconds) {
    const int slot = FirstFreeSlot();
    if (slot < 0) {
        last_ = nullptr;
        return;
    }
    TPoPMsg* notice = TakeNotice();
    last_ = notice;
    const RECT work = ui::Screen->WorkAreaRect();
    const int top = slot % kSlotsPerColumn == 0 ? work.bottom + 2 : PopupSlots[slot - 1].top + 1;
    const int left = work.right - popWidth_ - 2 - (slot / kSlotsPerColumn) * popWidth_ - 2;
    notice->SetBounds(left, top, notice->Width(), notice->Height());
    PopupSlots[slot] = {1, top - popHeight_};
    notice->SlotIndex = slot;
    notice->Title->SetCaption(title);
    notice->MessageText->SetCaption(text);
    notice->StayTime = ValidStay(seconds);
    notice->StartPopup();
}

void TEaPopup::QueuePopup(const ui::String& title, const ui::String& text, int seconds) {
    queued_.push_back({title, text, seconds});
    queueTimer_->SetEnabled(true);
}

// Notices that find every place taken go without a trace, as they would have when they came.
// The first that finds a place is built on one tick and placed and shown on the next: either
// half keeps the program from its students about as long as the whole of a step of growth.
void TEaPopup::ShowQueued() {
    while (!queued_.empty() && FirstFreeSlot() < 0) queued_.pop_front();
    if (queued_.empty()) {
        queueTimer_->SetEnabled(false);
        return;
    }
    if (!built_) {
        built_ = NewNotice();
        return;
    }
    const TQueuedNotice next = queued_.front();
    queued_.pop_front();
    ShowPopup(next.title, next.text, next.seconds);
    queueTimer_->SetEnabled(!queued_.empty());
}

void TEaPopup::MsgClick(ui::TObject* sender) {
    auto* text = dynamic_cast<ui::TLabel*>(sender);
    auto* notice = text ? dynamic_cast<TPoPMsg*>(text->Parent()) : nullptr;
    if (!notice) return;
    ui::String msg = text->Caption();
    notice->Close();
    if (OnMsgClick) OnMsgClick(msg, notice->type_str, notice->type_id);
}

void TEaPopup::Notification(ui::TComponent* component, bool removing) {
    ui::TComponent::Notification(component, removing);
    if (removing && component == last_) last_ = nullptr;
    if (removing && component == built_) built_ = nullptr;
}

}  // namespace console
