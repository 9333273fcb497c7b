// The seat grid of the main window: one picture button per student place, twelve to a row.
#include <utility>

#include "main.h"
#include "pictures.h"

namespace console {

namespace {

constexpr int kSeatsPerRow = 12;
constexpr int kOnline = 1;
constexpr int kOffline = 0;

}  // namespace

int IndexOfText(const TSeatTable& table, const ui::String& text) {
    for (int i = 0; i < kSeatTableSize; ++i)
        if (table[i] == text) return i;
    return -1;
}

// The first seat and the two seat pictures stand in the window from the start; CreateList
// makes the others.
void TForm1::BuildSeatButtons() {
    onlineImg = new ui::TSpeedButton(this);
    onlineImg->SetName("onlineImg");
    offlineImg = new ui::TSpeedButton(this);
    offlineImg->SetName("offlineImg");
    const std::pair<ui::TSpeedButton*, const char*> pictures[] = {{onlineImg, "SEATONLINE"},
                                                                   {offlineImg, "SEATOFFLINE"}};
    for (auto [button, picture] : pictures) {
        button->SetVisible(false);
        button->SetParent(Panel1);
        button->SetGlyph(*LoadBitmapPicture(picture));
    }

    student1 = new ui::TSpeedButton(this);
    student1->SetName("student1");
    student1->SetBounds(8, 8, 55, 55);
    student1->SetCaption("学生1");
    student1->SetLayout(ui::blGlyphTop);
    student1->SetFlat(true);
    student1->SetParent(listPanel);
}

void TForm1::CreateList() {
    student1->OnMouseDown = [this](ui::TObject* s, ui::TMouseButton b, ui::TShiftState sh, int x, int y) {
        clickme(s, b, sh, x, y);
    };
    MakeSeatOffline(student1);
    student1->SetTag(1);

    const int rows = (StudentCount + kSeatsPerRow - 1) / kSeatsPerRow;
    listPanel->SetHeight(rows * student1->Height() + 20);
    for (int k = 2; k <= StudentCount; ++k) {
        const int row = (k - 1) / kSeatsPerRow, column = (k - 1) % kSeatsPerRow;
        auto* seat = new ui::TSpeedButton(this);
        seat->SetBounds(student1->Left() + column * student1->Width(),
                        student1->Top() + row * student1->Height(), student1->Width(), student1->Height());
        seat->SetLayout(student1->Layout());
        seat->SetFlat(true);
        seat->SetName("student" + ui::IntToStr(k));
        seat->SetCaption("学生" + ui::IntToStr(k));
        seat->SetTag(k);
        seat->OnMouseDown = student1->OnMouseDown;
        MakeSeatOffline(seat);
        seat->SetParent(listPanel);
    }
}

ui::TSpeedButton* TForm1::Seat(int k) const {
    return dynamic_cast<ui::TSpeedButton*>(listPanel->Controls().at(k - 1));
}

void TForm1::MakeSeatOnline(ui::TSpeedButton* seat, const ui::String& name, const ui::String& address) {
    seat->SetHint(address);
    seat->SetShowHint(true);
    seat->SetGlyph(onlineImg->Glyph());
    seat->SetGroupIndex(kOnline);
    seat->SetCaption(name);
}

// The caption and the address stay: the teacher still sees who sat there.
void TForm1::MakeSeatOffline(ui::TSpeedButton* seat) {
    seat->SetGlyph(offlineImg->Glyph());
    seat->SetGroupIndex(kOffline);
}

// Only an online seat can be shut down, and its screen asked for only while no other
// student's screen is being shown.
void TForm1::clickme(ui::TObject* sender, ui::TMouseButton, ui::TShiftState, int, int) {
    auto* seat = dynamic_cast<ui::TSpeedButton*>(sender);
    if (!seat) return;
    SelectedStudent = seat->Tag();
    const bool online = seat->GroupIndex() == kOnline;
    N1->SetEnabled(online);
    N2->SetEnabled(online && ViewTarget.empty());
    N10->SetEnabled(online && ViewTarget.empty());
    POINT p;
    GetCursorPos(&p);
    PopupMenu1->Popup(p.x, p.y);
}

}  // namespace console
