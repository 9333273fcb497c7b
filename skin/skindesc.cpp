/*
 * Fills a TSkinDescription from a skin archive. LoadSkin unpacks the archive with TSkinReader,
 * parses its ini member as TSkinIni and hands both to ReadSkinIni. ReadSkinIni keeps pointers to
 * them in ini_ and archive_ only while it runs, and every reader works through ReadInteger,
 * ReadString and LoadSkinBitmap, which use those pointers, so none of them may run outside it. The
 * readers keep a fixed order: colours come before the buttons and elements that default to
 * Colours.ButtonText, the combo button before its mirroring, and SetFrameCounts after every
 * element and the check and radio pictures are in place. Optional elements are reset first and
 * allocated only when the ini names a picture for them.
 */
#include "skindesc.h"

#include <algorithm>

#include "imgutil.h"
#include "skinini.h"
#include "skinread.h"
#include "ui/sysutils.h"

namespace skin {

namespace {

// Sets the bits of ui::clSystemColor over a system colour index, so the default stays a reference
// to the system palette rather than an RGB value; ui::ColorToRGB resolves it when the brush is
// made.
constexpr SkinColour SystemColour(int index) { return ui::clSystemColor | index; }

// A frame count of the ini that is not positive would leave a painter dividing by zero; it
// counts as not given.
int PositiveOr(int value, int fallback) { return value > 0 ? value : fallback; }

// A 0 × 0 size makes Empty() true, which is what the readers and painters test for a missing
// picture.
void ClearBitmap(ui::TBitmap& bitmap) { bitmap.SetSize(0, 0); }

// The frames of a check box or radio button picture: square cells of 13 pixels below a height
// of 16, else 16; at least 4.
int CellFrames(const ui::TBitmap& image) {
    // Example: a 52 × 13 picture has cells of 13, so 52 / 13 = 4 frames; a 128 × 16 one gives 8; a
    // 20 × 13 one gives 1 and is raised to 4.
    const int cell = image.Height() < 16 ? 13 : 16;
    return std::max(image.Width() / cell, 4);
}

// The columns x to x + w of source, full height.
void CopyColumns(ui::TBitmap& target, ui::TBitmap& source, int x, int w) {
    target.SetSize(w, source.Height());
    // A zero width or a source of zero height leaves nothing to copy, and the target stays empty.
    if (target.Empty()) return;
    BitBlt(target.Canvas().Handle(), 0, 0, w, source.Height(), source.Canvas().Handle(), x, 0,
           SRCCOPY);
}

// The parts of a picture value the way the class library takes a file name apart.
std::string FileNameOf(const std::string& value) {
    // Only '\' and ':' separate, so "C:\skins\a.bmp" gives "a.bmp" while "dir/a.bmp" stays whole.
    const size_t cut = value.find_last_of("\\:");
    return cut == std::string::npos ? value : value.substr(cut + 1);
}

std::string ExtensionOf(const std::string& value) {
    // The last '.', '\' or ':' decides: "a.bmp" gives ".bmp", but "a.b\c" and "a" give nothing.
    // Case is kept, so a value ending in ".BMP" does not match ".bmp" in LoadSkinBitmap.
    const size_t dot = value.find_last_of(".\\:");
    return dot == std::string::npos || value[dot] != '.' ? std::string() : value.substr(dot);
}

}  // namespace

// The readers never set these names; they are given once here, while the optional elements take
// their section name when they are read.
TSkinDescription::TSkinDescription() {
    Title.Name = "Title";
    Buttons.Name = "Buttons";
    Left.Name = "Left";
    Right.Name = "Right";
    Top.Name = "Top";
    Bottom.Name = "Bottom";
}

bool TSkinDescription::LoadSkin(const ui::TMemoryStream& skinStream) {
    // Set before the archive is tried, so it stays 1 if the archive is refused or a reader throws,
    // and only the last step of ReadSkinIni clears it.
    SkinEmpty = 1;
    TSkinReader archive;
    if (!archive.LoadSkinArchive(skinStream.Data())) return false;
    Bytes member;
    std::string name;
    // Its result is not checked: whatever bytes member holds are parsed as the ini text.
    archive.ExtractMemberLike(".ini", member, name);
    // The TSkinIni temporary lives until the end of this statement, long enough for ReadSkinIni,
    // which stores its address only for the duration of the call.
    ReadSkinIni(TSkinIni(std::string(member.begin(), member.end())), archive);
    return true;
}

void TSkinDescription::ReadSkinIni(const TSkinIni& ini, const TSkinReader& archive) {
    // Clears both pointers on every way out of ReadSkinIni, including an exception from a picture
    // load, so no pointer to the temporary ini or to the local reader outlives them.
    struct Holding {
        TSkinDescription& d;
        ~Holding() { d.ini_ = nullptr, d.archive_ = nullptr; }
    } holding{*this};
    ini_ = &ini;
    archive_ = &archive;

    ReadFrameBorders();
    // Must precede ReadButtons and the element readers: their second colours default to
    // Colours.ButtonText, which would still be the previous skin's value otherwise.
    ReadColours();
    ReadTitleButtons();
    ReadButtons();
    ReadTitle();
    ReadProgressObject();
    ReadMenuBar();
    ReadSkinObject(GroupBoxEdge, "GroupBoxEdge");
    ReadSkinObject(Toolbars, "Toolbars");
    ReadSkinBorder(Tabs, "Tabs", "Border");
    ReadSkinObject(StatusBarEdges, "StatusBarEdges");
    ReadSkinBorder(ComboButton, "ComboButton", "****");
    // Needs ComboButton read first; when it has a picture, the mirrored copy replaces any Image2
    // the ini named at the line above.
    MirrorComboButton();
    ReadSkinObject(SunkEdge, "SunkEdge");
    ReadSkinObject(ExtraImages, "ExtraImages");
    ReadSkinObject(Headerbar, "Headerbar");
    ReadSkinObject(MenuItem, "MenuItem");
    ReadSkinObject(MenuBackground, "MenuBackground");
    ReadSkinObject(Scrollbar, "Scrollbar");
    ReadSkinObject(HorzScroll, "HorzScroll");
    ReadSkinObject(VertScroll, "VertScroll");
    ReadSkinObject(HorzScrollThumb, "HorzScrollThumb");
    ReadSkinObject(VertScrollThumb, "VertScrollThumb");
    ReadSkinObject(TrackbarThumbHorz, "Trackbar.ThumbHorz");
    ReadSkinObject(TrackbarThumbVert, "Trackbar.ThumbVert");
    ReadSkinObject(TrackbarThumbLeft, "Trackbar.ThumbLeft");
    ReadSkinObject(TrackbarThumbRight, "Trackbar.ThumbRight");
    ReadSkinObject(TrackbarThumbUp, "Trackbar.ThumbUp");
    ReadSkinObject(TrackbarThumbDown, "Trackbar.ThumbDown");
    ReadSkinBorder(UpDownHorz, "UpDown.Horz", "GlyphImage");
    ReadSkinBorder(UpDownVert, "UpDown.Vert", "GlyphImage");
    // Last of the readers, because it assigns counts only to elements already allocated and
    // derives the check and radio frames from the pictures ReadButtons loaded.
    SetFrameCounts();

    // ui::ColorToRGB turns a system-colour reference into RGB before the brush is created, and
    // reset replaces the brush of any previous skin.
    skinBrush_.reset(CreateSolidBrush(ui::ColorToRGB(Colours.ButtonFace)));
    SkinEmpty = 0;
}

// Valid only during ReadSkinIni, while ini_ points at the parsed ini.
int TSkinDescription::ReadInteger(const std::string& section, const std::string& key,
                                  int defaultValue) const {
    return ini_->ReadInteger(section, key, defaultValue);
}

std::string TSkinDescription::ReadString(const std::string& section, const std::string& key) const {
    // An absent key and an empty value both give "", which the readers take as "not given".
    return ini_->ReadString(section, key, "");
}

// Only a member named with the exact extension ".bmp" is a picture; anything else, or a
// missing member, leaves the bitmap empty.
void TSkinDescription::LoadSkinBitmap(ui::TBitmap& bitmap, const std::string& value) const {
    const std::string fileName = FileNameOf(value);
    Bytes member;
    if (!fileName.empty() && ExtensionOf(value) == ".bmp")
        archive_->ExtractMember(fileName, member);
    // A previous skin's picture is cleared rather than kept when this value names nothing
    // loadable.
    if (member.empty()) return ClearBitmap(bitmap);
    ui::TMemoryStream stream;
    stream.Data() = std::move(member);
    bitmap.LoadFromStream(stream);
}

void TSkinDescription::ReadFrameBorders() {
    const std::pair<TDataSkinBorder*, const char*> borders[] = {
        {&Left, "Left"}, {&Right, "Right"}, {&Top, "Top"}, {&Bottom, "Bottom"}};
    // The same keys mean different edges: for Left and Right, "…TopHeight" and "…BotHeight" are
    // the top and bottom caps; for Top and Bottom they are the left and right widths. Example: Top
    // with TopTopHeight=10 gets LeftWidth 10 and TopHeight 0.
    for (auto [border, b] : borders) {
        const std::string B = b;
        const int first = ReadInteger("Personality", B + "TopHeight", 0);
        const int second = ReadInteger("Personality", B + "BotHeight", 0);
        const bool side = border == &Left || border == &Right;
        border->LeftWidth = side ? 0 : first;
        border->RightWidth = side ? 0 : second;
        border->TopHeight = side ? first : 0;
        border->BottomHeight = side ? second : 0;
        border->FrameCount = PositiveOr(ReadInteger("Personality", B + "Frame", 1), 1);
        // The "Stretch" key fills Tile, defaulting to 1, as does Trans.
        border->Tile = ReadInteger("Personality", B + "Stretch", 1);
        border->Trans = ReadInteger("Personality", B + "Trans", 1);
        LoadSkinBitmap(border->Image, ReadString("Personality", B));
    }
}

void TSkinDescription::ReadColours() {
    // Every colour goes through TextToColour, so an absent key keeps the system default given
    // here.
    auto colour = [this](const char* key, SkinColour defaultColour) {
        return TextToColour(ReadString("Colours", key), defaultColour);
    };
    TSkinColours& c = Colours;
    c.WindowText = colour("WindowText", SystemColour(COLOR_WINDOWTEXT));
    c.ButtonFace = colour("ButtonFace", SystemColour(COLOR_BTNFACE));
    c.Scrollbar = colour("Scrollbar", SystemColour(COLOR_SCROLLBAR));
    c.HilightText = colour("HilightText", SystemColour(COLOR_HIGHLIGHTTEXT));
    c.Hilight = colour("Hilight", SystemColour(COLOR_HIGHLIGHT));
    // Defaults to the ButtonFace just read, so a skin that sets only ButtonFace colours the menu
    // bar too; this line must stay after the ButtonFace one.
    c.Menubar = colour("Menubar", c.ButtonFace);
    c.Menu = colour("Menu", SystemColour(COLOR_MENU));
    c.MenuText = colour("MenuText", SystemColour(COLOR_MENUTEXT));
    c.ButtonText = colour("ButtonText", SystemColour(COLOR_BTNTEXT));
    c.ButtonHilight = colour("ButtonHilight", SystemColour(COLOR_BTNHIGHLIGHT));
    c.Buttonlight = colour("Buttonlight", SystemColour(COLOR_BTNHIGHLIGHT));
    c.ButtonShadow = colour("ButtonShadow", SystemColour(COLOR_BTNSHADOW));
    c.ButtonDkShadow = colour("ButtonDkShadow", SystemColour(COLOR_3DDKSHADOW));
    c.MenuBarText = colour("MenuBarText", SystemColour(COLOR_MENUTEXT));
    c.TitleTextActive = colour("TitleTextActive", SystemColour(COLOR_CAPTIONTEXT));
    c.TitleTextNoActive = colour("TitleTextNoActive", SystemColour(COLOR_INACTIVECAPTIONTEXT));
}

// Sections named BUTTON..., except those of the push, radio and check buttons; a decoration
// (Action -1) only with an explicit Visibility of 0. Upper-cased, in file order.
std::vector<std::string> TSkinDescription::TitleButtonSections() const {
    std::vector<std::string> kept;
    for (const std::string& section : ini_->ReadSections()) {
        // The kept names are upper-cased, and the same upper-cased name is used for the Action and
        // Visibility reads and later for every key of the button.
        const std::string name = ui::UpperCase(section);
        const bool controls = name == "BUTTONS" || name == "BUTTON.RADIO" ||
                              name == "BUTTON.CHECKBOX" || name == "BUTTON";
        const bool decoration =
            ReadInteger(name, "Action", 0) == -1 && ReadInteger(name, "Visibility", -1) != 0;
        // A prefix test: "ButtonClose" becomes "BUTTONCLOSE" and is kept, while "BUTTONS" and
        // "BUTTON.CHECKBOX" are left out by name.
        if (!controls && name.rfind("BUTTON", 0) == 0 && !decoration) kept.push_back(name);
    }
    return kept;
}

void TSkinDescription::ReadTitleButtons() {
    // Releases the previous skin's buttons, since the vector owns them.
    TitleButtons.clear();
    const std::vector<std::string> sections = TitleButtonSections();
    for (const std::string& section : sections) {
        TitleButtons.push_back(std::make_unique<TDataSkinSysButton>());
        ReadTitleButton(*TitleButtons.back(), section);
    }
    // Three MDI buttons with actions 7, 8 and 9 always follow the skin's own ones, so they start
    // at index sections.size().
    for (int action : {7, 8, 9}) {
        auto mdi = std::make_unique<TDataSkinSysButton>();
        mdi->Action = action;
        mdi->Align = mdi->Visibility = mdi->Visibility1 = 100;
        mdi->FrameCount = 4;
        TitleButtons.push_back(std::move(mdi));
    }
    // Must run after the three are appended, as it writes into indexes first to first + 2.
    ReadMDIButtons(sections.size());
}

// Without a "frame" key the picture's proportions tell: up to 3.8 times as wide as high it
// holds 3 frames, else 6. The window-icon buttons then get each window's own icon instead.
void TSkinDescription::ReadTitleButton(TDataSkinSysButton& button,
                                       const std::string& section) const {
    button.Name = section;
    button.Action = ReadInteger(section, "Action", 0);
    button.Align = ReadInteger(section, "Align", 0);
    button.Xcoord = ReadInteger(section, "Xcoord", 0);
    button.Ycoord = ReadInteger(section, "Ycoord", 0);
    button.Visibility = ReadInteger(section, "Visibility", 0);
    // A decoration (Action -1) defaults to -1 here, any other button to 0.
    button.Visibility1 = ReadInteger(section, "Visibility1", button.Action == -1 ? -1 : 0);
    button.FrameCount = ReadInteger(section, "frame", 0);
    LoadSkinBitmap(button.Image, ReadString(section, "ButtonImage"));
    // An explicit positive count returns at once, so the picture is kept even for actions 3 and
    // 11.
    if (button.FrameCount > 0) return;
    // A button without a picture keeps 6 frames.
    button.FrameCount = 6;
    if (!button.Image.Empty()) {
        // width / height <= 3.8, in integers: a floating-point 57 / 15 may land either side.
        const bool narrow =
            5 * int64_t(button.Image.Width()) <= 19 * int64_t(button.Image.Height());
        button.FrameCount = narrow ? 3 : 6;
        // A negative action always takes 6 frames, whatever the proportions.
        if (button.Action < 0) button.FrameCount = 6;
    }
    if (button.Action == 3 || button.Action == 11) ClearBitmap(button.Image);
}

// The [MDICONTROLS] picture holds four frames each of minimise, restore and close, left to
// right; the close button goes nearest to the right edge.
void TSkinDescription::ReadMDIButtons(size_t first) {
    ui::TBitmap controls;
    LoadSkinBitmap(controls, ReadString("MDICONTROLS", "Image"));
    // Without the picture, the three MDI buttons keep empty images and Xcoord 0.
    if (controls.Empty()) return;
    // One frame width; columns beyond 12 × a are never used. Example: 192 pixels wide gives a =
    // 16, and button i takes columns 64i to 64i + 64.
    const int a = controls.Width() / 12;
    for (int i = 0; i < 3; ++i) {
        TDataSkinSysButton& button = *TitleButtons[first + size_t(i)];
        CopyColumns(button.Image, controls, 4 * a * i, 4 * a);
        // With a = 16 the three get 60, 40 and 20.
        button.Xcoord = (a + 4) * (3 - i);
    }
}

void TSkinDescription::ReadButtons() {
    TDataSkinButton& b = Buttons;
    b.LeftWidth = ReadInteger("Buttons", "LeftWidth", 0);
    b.RightWidth = ReadInteger("Buttons", "RightWidth", 0);
    b.TopHeight = ReadInteger("Buttons", "TopHeight", 0);
    b.BottomHeight = ReadInteger("Buttons", "BottomHeight", 0);
    b.Trans = ReadInteger("Buttons", "Trans", 0);
    LoadSkinBitmap(b.Image, ReadString("Buttons", "Bitmap"));
    b.Tile = ReadInteger("Buttons", "Tile", 0);
    LoadSkinBitmap(b.CheckImage, ReadString("Buttons", "CheckButton"));
    LoadSkinBitmap(b.RadioImage, ReadString("Buttons", "RadioButton"));
    // The plain colours are integers with -1 for "not given", while the second colours are colour
    // text.
    b.NormalColour = ReadInteger("Buttons", "NormalColour", -1);
    b.MouseOverColour = ReadInteger("Buttons", "MouseOverColour", -1);
    b.PressedColour = ReadInteger("Buttons", "PressedColour", -1);
    b.RadioButtonFrame = ReadInteger("Buttons", "RadioButtonFrame", 0);
    b.CheckButtonFrame = ReadInteger("Buttons", "CheckButtonFrame", 0);
    const std::string normal = ReadString("Buttons", "NormalColour2");
    const std::string over = ReadString("Buttons", "MouseOverColour2");
    const std::string pressed = ReadString("Buttons", "PressedColour2");
    // These flags are the only record that a second colour was given, as the fallback below makes
    // an absent one equal to Colours.ButtonText.
    b.HasNormalColour2 = !normal.empty();
    b.HasMouseOverColour2 = !over.empty();
    b.HasPressedColour2 = !pressed.empty();
    b.NormalColour2 = TextToColour(normal, Colours.ButtonText);
    b.MouseOverColour2 = TextToColour(over, Colours.ButtonText);
    b.PressedColour2 = TextToColour(pressed, Colours.ButtonText);
}

void TSkinDescription::ReadTitle() {
    LoadSkinBitmap(Title.Image, ReadString("Personality", "TextBack"));
    // The title reuses the margin fields: text shift as LeftWidth, vertical shift as TopHeight and
    // right clip as RightWidth.
    Title.LeftWidth = ReadInteger("Personality", "TextShift", 0);
    Title.TopHeight = ReadInteger("Personality", "TextShiftVert", 0);
    Title.RightWidth = ReadInteger("Personality", "TextRightClip", 0);
    Title.TextAlignment = ReadInteger("Personality", "TextAlignment", 0);
    Title.TXTBackleft = ReadInteger("Personality", "TXTBackleft", 0);
    Title.TXTBackRight = ReadInteger("Personality", "TXTBackRight", 0);
}

void TSkinDescription::ReadElementKeys(TDataSkinObject& element, const std::string& section,
                                       bool style, bool colours) {
    element.Name = section;
    if (style) element.Style = ReadInteger(section, "Style", 0);
    element.LeftWidth = ReadInteger(section, "LeftWidth", 0);
    element.RightWidth = ReadInteger(section, "RightWidth", 0);
    element.TopHeight = ReadInteger(section, "TopHeight", 0);
    element.BottomHeight = ReadInteger(section, "BottomHeight", 0);
    element.Trans = ReadInteger(section, "Trans", 0);
    element.Tile = ReadInteger(section, "Tile", 0);
    if (!colours) return;
    element.NormalColour = ReadInteger(section, "NormalColour", -1);
    element.MouseOverColour = ReadInteger(section, "MouseOverColour", -1);
    element.PressedColour = ReadInteger(section, "PressedColour", -1);
    element.NormalColour2 = TextToColour(ReadString(section, "NormalColour2"), Colours.ButtonText);
    element.MouseOverColour2 =
        TextToColour(ReadString(section, "MouseOverColour2"), Colours.ButtonText);
    element.PressedColour2 =
        TextToColour(ReadString(section, "PressedColour2"), Colours.ButtonText);
}

void TSkinDescription::ReadProgressObject() {
    // Reset first, so a skin without the picture drops the previous skin's element.
    Progress.reset();
    const std::string picture = ReadString("Progress", "Bitmap");
    if (picture.empty()) return;
    auto e = std::make_unique<TDataSkinBorder>();
    LoadSkinBitmap(e->Image, picture);
    const std::string chunk = ReadString("Progress", "Chunk");
    if (!chunk.empty()) LoadSkinBitmap(e->Image2, chunk);
    // Also sets Name to "Progress"; its Tile, unlike the other elements', is not limited.
    ReadElementKeys(*e, "Progress", /*style=*/true, /*colours=*/false);
    Progress = std::move(e);
}

void TSkinDescription::ReadMenuBar() {
    MenuBar.reset();
    const std::string picture = ReadString("Personality", "menuBar");
    if (picture.empty()) return;
    auto e = std::make_unique<TDataSkinObject>();
    e->Name = "Personality";
    LoadSkinBitmap(e->Image, picture);
    e->Tile = ReadInteger("Personality", "TileMenu", 0);
    // Both caps default to 1 pixel when the keys are absent.
    e->LeftWidth = ReadInteger("Personality", "TileLeftMenu", 1);
    e->RightWidth = ReadInteger("Personality", "TileRightMenu", 1);
    MenuBar = std::move(e);
}

void TSkinDescription::ReadSkinObject(std::unique_ptr<TDataSkinObject>& element,
                                      const std::string& section) {
    element.reset();
    const std::string picture = ReadString(section, "Image");
    if (picture.empty()) return;
    auto e = std::make_unique<TDataSkinObject>();
    LoadSkinBitmap(e->Image, picture);
    ReadElementKeys(*e, section, /*style=*/true, /*colours=*/true);
    // Tile values above 1 become 0; 0, 1 and negative values stay. Example: Tile=2 gives 0.
    if (e->Tile > 1) e->Tile = 0;
    element = std::move(e);
}

void TSkinDescription::ReadSkinBorder(std::unique_ptr<TDataSkinBorder>& element,
                                      const std::string& section, const std::string& secondKey) {
    element.reset();
    const std::string picture = ReadString(section, "Image");
    if (picture.empty()) return;
    auto e = std::make_unique<TDataSkinBorder>();
    LoadSkinBitmap(e->Image, picture);
    const std::string second = ReadString(section, secondKey);
    if (!second.empty()) LoadSkinBitmap(e->Image2, second);
    ReadElementKeys(*e, section, /*style=*/false, /*colours=*/true);
    // Same limit on Tile as for the plain elements.
    if (e->Tile > 1) e->Tile = 0;
    element = std::move(e);
}

// The combo button's second picture is its first mirrored as a whole, so that its frames also
// run in reverse order.
void TSkinDescription::MirrorComboButton() {
    // Needs a loaded picture; without one any Image2 from the ini stays.
    if (!ComboButton || ComboButton->Image.Empty()) return;
    ComboButton->Image2.Assign(ComboButton->Image);
    MirrorBitmap(ComboButton->Image2);
}

void TSkinDescription::SetFrameCounts() {
    Buttons.FrameCount = 5;
    Title.FrameCount = 2;
    // Absent elements are skipped, so their pointers stay null.
    auto set = [](auto& element, int frames) {
        if (element) element->FrameCount = frames;
    };
    set(Progress, 2), set(MenuBar, 2), set(GroupBoxEdge, 2);
    set(StatusBarEdges, 3);
    set(MenuBackground, 1);
    set(ComboButton, 4), set(SunkEdge, 4), set(HorzScroll, 4), set(VertScroll, 4);
    // Takes the address of each pointer so that set can test and write through it.
    for (auto* e :
         {&Toolbars, &ExtraImages, &Headerbar, &MenuItem, &TrackbarThumbHorz, &TrackbarThumbVert,
          &TrackbarThumbLeft, &TrackbarThumbRight, &TrackbarThumbUp, &TrackbarThumbDown})
        set(*e, 5);
    set(Tabs, 5);
    set(UpDownHorz, 8), set(UpDownVert, 8);
    set(Scrollbar, 23);
    set(HorzScrollThumb, PositiveOr(ReadInteger("HorzScrollThumb", "FrameCount", 3), 3));
    set(VertScrollThumb, PositiveOr(ReadInteger("VertScrollThumb", "FrameCount", 3), 3));
    // An ini count above 0 is kept; otherwise the picture's cells decide.
    if (Buttons.RadioButtonFrame <= 0) Buttons.RadioButtonFrame = CellFrames(Buttons.RadioImage);
    if (Buttons.CheckButtonFrame <= 0) Buttons.CheckButtonFrame = CellFrames(Buttons.CheckImage);
}

SkinColour TSkinDescription::TextToColour(const std::string& text, SkinColour defaultColour) {
    return text.empty() ? defaultColour : StrToRGB(text);
}

// A number too big for 32 bits is not taken and keeps its digits, so those after the next
// separator join it; a fourth number and beyond are ignored.
SkinColour TSkinDescription::StrToRGB(const std::string& text) {
    // Any non-digit is a separator, so a minus sign is dropped: "-5" reads as 5.
    const std::string s = ui::Trim(text);
    int rgb[3] = {0, 0, 0};
    int next = 0;
    std::string number;
    auto store = [&]() {
        const auto v = ui::TryStrToInt(number);
        if (!v) return;
        // Numbers after the third still advance next but are not stored.
        if (next < 3) rgb[next] = *v;
        ++next;
        number.clear();
    };
    for (char c : s) {
        // Example: "255, 128, 0" stores 255 and 128 at the commas, and the trailing 0 is stored at
        // the line below.
        if (c >= '0' && c <= '9')
            number += c;
        else if (!number.empty())
            store();
    }
    // A number still pending at the end is stored only as the third. Example: "10,20" stores 10
    // alone and gives red 10, green 0.
    if (next == 2 && !number.empty()) store();
    // Each part is cut to 8 bits, so 300 becomes 44.
    return (rgb[0] & 0xFF) | ((rgb[1] & 0xFF) << 8) | ((rgb[2] & 0xFF) << 16);
}

}  // namespace skin
