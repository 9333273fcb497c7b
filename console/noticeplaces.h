// The notice component: shows each notice in the first free place above the taskbar.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "notice.h"
#include "ui/classes.h"

namespace console {

// Told which notice's text the user clicked: its text and the kind the component gave it.
using TOnMsgClick = std::function<void(ui::String& Msg, ui::String& type_str, int& type_id)>;

class TEaPopup : public ui::TComponent {
    UI_CLASS()
public:
    explicit TEaPopup(ui::TComponent* owner);

    ui::String Title() const { return title_; }
    void SetTitle(const ui::String& s) { title_ = s; }
    ui::String Messages() const { return messages_; }
    void SetMessages(const ui::String& s) { messages_ = s; }
    int StayTime() const { return stayTime_; }
    void SetStayTime(int seconds);  // 0 or less: 5
    int PopHeight() const { return popHeight_; }
    void SetPopHeight(int v) { popHeight_ = v; }
    int PopWidth() const { return popWidth_; }
    void SetPopWidth(int v) { popWidth_ = v; }
    int type_id() const { return typeId_; }
    void Settype_id(int v) { typeId_ = v; }
    ui::String type_str() const { return typeStr_; }
    void Settype_str(const ui::String& s) { typeStr_ = s; }
    TOnMsgClick OnMsgClick;

    // One notice of the title and text for the seconds given (0 or less: 5). With every place
    // on the screen taken there is no notice, and LastPopup is none.
    void ShowPopup(const ui::String& title, const ui::String& text, int seconds);
    // The same, from the message loop once the messages waiting now have been handled; queued
    // notices are made one at a time, each in two steps (built, then placed and shown), so
    // that the program goes on between them.
    void QueuePopup(const ui::String& title, const ui::String& text, int seconds);
    int QueuedCount() const { return static_cast<int>(queued_.size()); }
    TPoPMsg* LastPopup() const { return last_; }  // the notice made last, while it lives

protected:
    void Notification(ui::TComponent* component, bool removing) override;

private:
    struct TQueuedNotice {
        ui::String title, text;
        int seconds;
    };

    TPoPMsg* NewNotice();
    TPoPMsg* TakeNotice();
    void MsgClick(ui::TObject* sender);
    void ShowQueued();

    ui::String title_ = "消息";
    ui::String messages_;
    int stayTime_ = 5;
    int popHeight_ = 80;
    int popWidth_ = 200;
    int typeId_ = 0;
    ui::String typeStr_;
    TPoPMsg* last_ = nullptr;
    TPoPMsg* built_ = nullptr;  // built by one tick of the queue, for the next to show
    std::deque<TQueuedNotice> queued_;
    // Not among the components, which are the notices.
    std::unique_ptr<ui::TTimer> queueTimer_;
};

}  // namespace console
