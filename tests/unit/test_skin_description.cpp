/*
 * Unit tests for reading a skin description: the ini parser, colour texts, element sections with
 * their pictures, frame borders, title buttons, and whole skin archives. Read packs the given
 * pictures into an in-memory archive container and passes it to ReadSkinIni with the parsed ini,
 * so each case controls both the text and the picture sizes. The later cases load complete skin
 * streams. They check a repeated load, a failed load, and an archive whose ini is read without
 * writing a file.
 */
#include <doctest.h>

#include "skin/skindesc.h"
#include "skin/skinini.h"
#include "skin/skinread.h"
#include "test_skin_support.h"
#include "test_support.h"

using namespace skintest;
using skin::SkinColour;
using skin::TSkinDescription;

namespace {

// Turns a system colour index into a skin colour by combining it with ui::clSystemColor, the form
// that the defaults take.
constexpr SkinColour Code(int index) { return ui::clSystemColor | index; }

// Reads the ini text with these members as the archive's pictures.
void Read(TSkinDescription& d, const std::string& ini, const Members& pictures = {}) {
    // REQUIRE stops the case at once if the container built from the pictures fails to parse.
    skin::TSkinReader archive;
    REQUIRE(archive.ReadContainer(Container(pictures)));
    d.ReadSkinIni(skin::TSkinIni(ini), archive);
}

// Wraps the bytes in a memory stream for LoadSkin; the returned pointer owns the stream.
std::unique_ptr<ui::TMemoryStream> StreamOf(const Bytes& bytes) {
    auto s = std::make_unique<ui::TMemoryStream>();
    s->Data() = bytes;
    return s;
}

}  // namespace

// Section and key names match case-insensitively, and only the first of duplicate sections or keys
// counts. An empty section name does not reach a key written before any section. Surrounding
// spaces and double quotes are stripped, and a line without = reads as an empty value.
TEST_CASE("skin ini reading follows the profile functions") {
    const skin::TSkinIni ini(
        "top=1\r\n[Colours]\r\n  ButtonFace = 1,2,3 \r\nbuttonface=9,9,9\r\n"
        "[numbers]\nhex=$1F\nhex2=0x10\nneg=-7\nword=12ab\nempty=\nquoted=\"a b\"\n"
        "[colours]\nWindowText=4,5,6\n[Last]\nnoequals\n");
    CHECK(ini.ReadSections() == std::vector<std::string>{"Colours", "numbers", "colours", "Last"});
    CHECK(ini.ReadString("COLOURS", "BUTTONFACE", "-") == "1,2,3");
    CHECK(ini.ReadString("colours", "WindowText", "-") == "-");  // the first section wins
    CHECK(ini.ReadString("", "top", "-") == "-");
    CHECK(ini.ReadString("numbers", "quoted", "-") == "a b");
    CHECK(ini.ReadString("numbers", "empty", "-") == "");
    CHECK(ini.ReadString("Last", "noequals", "-") == "");
    struct Case {
        const char* key;
        int expected;
    };
    // ReadInteger accepts $ and 0x hex and a leading minus, so $1F gives 31. A value with trailing
    // letters, an empty value and a missing key all give the default, so 12ab returns 42.
    for (const Case& c : {Case{"hex", 31}, Case{"hex2", 16}, Case{"neg", -7}, Case{"word", 42},
                          Case{"empty", 42}, Case{"missing", 42}}) {
        const std::string key = c.key;
        CAPTURE(key);
        CHECK(ini.ReadInteger("Numbers", c.key, 42) == c.expected);
    }
}

// StrToRGB takes the first three numbers separated by commas, spaces or semicolons, ignoring
// brackets and whitespace, and sets missing parts to 0. In the cases, 300 wraps to 44 (300 - 256)
// and -5 gives 5. A number too large for 32 bits zeroes its own part and every later part, while
// earlier parts stay.
TEST_CASE("skin colour texts") {
    struct Case {
        const char* text;
        int r, g, b;
    };
    const Case cases[] = {
        {"255,128,0", 255, 128, 0},
        {"10 20 30", 10, 20, 30},
        {"(10,20,30)", 10, 20, 30},
        {"1,2", 1, 0, 0},
        {"300,0,0", 44, 0, 0},
        {"-5,0,0", 5, 0, 0},
        {" \t7;8;9\r", 7, 8, 9},
        {"1,2,3,4,5", 1, 2, 3},
        {"", 0, 0, 0},
        {"99999999999,1,2,3", 0, 0, 0},
        {"4294967296", 0, 0, 0},
        {"1,99999999999", 1, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        CAPTURE(text);
        CHECK(TSkinDescription::StrToRGB(c.text) == SkinColour(RGB(c.r, c.g, c.b)));
    }
    // TextToColour returns the given default only for empty text.
    CHECK(TSkinDescription::TextToColour("", Code(COLOR_BTNFACE)) == Code(COLOR_BTNFACE));
    CHECK(TSkinDescription::TextToColour("1,2,3", Code(COLOR_BTNFACE)) == SkinColour(RGB(1, 2, 3)));
}

// Without a Colours section every colour is a system colour code. Menubar follows ButtonFace, and
// the buttons' NormalColour2 follows ButtonText.
TEST_CASE("skin colours default to system colour codes") {
    TSkinDescription d;
    Read(d, "[Personality]\r\n");
    const skin::TSkinColours& c = d.Colours;
    CHECK(c.WindowText == Code(COLOR_WINDOWTEXT));
    CHECK(c.ButtonFace == Code(COLOR_BTNFACE));
    CHECK(c.Scrollbar == Code(COLOR_SCROLLBAR));
    CHECK(c.Menubar == Code(COLOR_BTNFACE));
    CHECK(c.Buttonlight == Code(COLOR_BTNHIGHLIGHT));
    CHECK(c.ButtonDkShadow == Code(COLOR_3DDKSHADOW));
    CHECK(c.TitleTextNoActive == Code(COLOR_INACTIVECAPTIONTEXT));
    CHECK(d.Buttons.NormalColour2 == Code(COLOR_BTNTEXT));

    // Derived colours follow the values that were read: Menubar takes ButtonFace, and
    // NormalColour2 and SunkEdge's PressedColour2 take ButtonText. HasNormalColour2 still stays
    // false, because that key itself is absent, unlike MouseOverColour2.
    TSkinDescription given;
    Read(given,
         "[Colours]\r\nButtonFace=1,2,3\r\nButtonText=7,8,9\r\n[Buttons]\r\n"
         "MouseOverColour2=4,5,6\r\n[SunkEdge]\r\nImage=x.bmp\r\n");
    CHECK(given.Colours.Menubar == SkinColour(RGB(1, 2, 3)));
    CHECK(given.Buttons.NormalColour2 == SkinColour(RGB(7, 8, 9)));
    CHECK_FALSE(given.Buttons.HasNormalColour2);
    CHECK(given.Buttons.HasMouseOverColour2);
    CHECK(given.Buttons.MouseOverColour2 == SkinColour(RGB(4, 5, 6)));
    CHECK(given.SunkEdge->PressedColour2 == SkinColour(RGB(7, 8, 9)));
    // SunkEdge's NormalColour is expected to be -1 when its section does not give one.
    CHECK(given.SunkEdge->NormalColour == -1);
    // GetObject fills a LOGBRUSH from the skin brush, so its colour can be compared with
    // ButtonFace.
    LOGBRUSH brush{};
    REQUIRE(GetObject(given.SkinBrush(), sizeof brush, &brush) == int(sizeof brush));
    CHECK(brush.lbColor == RGB(1, 2, 3));
}

// Pictures are found among the archive members: Tabs reaches tab.bmp through skin\\Tab.bmp, and
// Progress takes Chunk as its Image2. A section without a picture key, such as Toolbars, creates
// no element. Headerbar with Tab.BMP and SunkEdge with tab.bmp\\x are present but keep empty
// pictures.
TEST_CASE("skin elements: presence, pictures and the Tile rule") {
    const Members pictures = {{"tab.bmp", PlainBmp(20, 10)}, {"bar.bmp", PlainBmp(8, 4)}};
    TSkinDescription d;
    Read(d,
         "[Tabs]\nImage=skin\\Tab.bmp\nTile=2\nStyle=3\n"
         "[Progress]\nBitmap=bar.bmp\nTile=2\nChunk=c:TAB.bmp\n"
         "[Buttons]\nTile=2\n"
         "[Toolbars]\nLeftWidth=4\nTile=1\n"
         "[Headerbar]\nImage=Tab.BMP\n"
         "[SunkEdge]\nImage=tab.bmp\\x\n"
         "[Scrollbar]\nImage=bar.bmp\nTile=1\n",
         pictures);
    // Tile=2 is read as 0 for Tabs but is kept for Progress, Buttons and Scrollbar.
    REQUIRE(d.Tabs);
    CHECK(d.Tabs->Image.Width() == 20);
    CHECK(d.Tabs->Tile == 0);
    CHECK(d.Tabs->Style == 0);  // [Tabs] is read without Style
    CHECK(d.Tabs->Name == "Tabs");
    REQUIRE(d.Progress);
    CHECK(d.Progress->Tile == 2);
    CHECK(d.Progress->Image2.Width() == 20);
    CHECK(d.Progress->NormalColour == 0);  // the progress reader takes no colours
    CHECK(d.Buttons.Tile == 2);
    CHECK_FALSE(d.Toolbars);
    REQUIRE(d.Headerbar);
    CHECK(d.Headerbar->Image.Empty());
    REQUIRE(d.SunkEdge);
    CHECK(d.SunkEdge->Image.Empty());
    CHECK(d.Scrollbar->Tile == 1);
    CHECK_FALSE(d.MenuBar);
    CHECK_FALSE(d.ComboButton);
}

// LeftTopHeight and LeftBotHeight become the top and bottom margins of the left border, while
// TopTopHeight and TopBotHeight become the left and right margins of the top border. Left keeps
// Trans and Tile at 1 when they are not given, and TopStretch=0 turns off the top border's Tile.
TEST_CASE("skin frame borders, title and menu bar keys") {
    TSkinDescription d;
    Read(d,
         "[Personality]\nLeft=l.bmp\nLeftTopHeight=20\nLeftBotHeight=4\nLeftFrame=2\n"
         "TopTopHeight=7\nTopBotHeight=9\nTopStretch=0\nBottomTrans=0\nRightFrame=0\n"
         "TextShift=11\nTextShiftVert=3\nTextRightClip=50\nTextAlignment=1\nTXTBackleft=5\n"
         "TXTBackRight=6\nmenuBar=m.bmp\n",
         {{"l.bmp", PlainBmp(8, 40)}, {"m.bmp", PlainBmp(20, 40)}});
    CHECK(d.Left.Margins() == RECT{0, 20, 0, 4});
    CHECK(d.Left.FrameCount == 2);
    CHECK(d.Left.Image.Width() == 8);
    CHECK(d.Left.Trans == 1);
    CHECK(d.Left.Tile == 1);
    CHECK(d.Top.Margins() == RECT{7, 0, 9, 0});
    CHECK(d.Top.Tile == 0);
    CHECK(d.Bottom.Trans == 0);
    CHECK(d.Right.FrameCount == 1);  // a frame count of 0 would divide by zero
    CHECK(d.Right.Image.Empty());
    CHECK(d.Title.TextShift() == 11);
    CHECK(d.Title.TextShiftVert() == 3);
    CHECK(d.Title.TextRightClip() == 50);
    CHECK(d.Title.TextAlignment == 1);
    CHECK(d.Title.TXTBackleft == 5);
    CHECK(d.Title.TXTBackRight == 6);
    // The menuBar key in Personality creates a MenuBar element named after that section, with
    // margins of 1 on the left and right and two frames.
    REQUIRE(d.MenuBar);
    CHECK(d.MenuBar->Name == "Personality");
    CHECK(d.MenuBar->Margins() == RECT{1, 0, 1, 0});
    CHECK(d.MenuBar->FrameCount == 2);
}

// Every element section gets a 40x10 picture, and the table fixes each element's frame count.
// HorzScrollThumb uses its FrameCount key of 4, while VertScrollThumb ignores -2 and keeps 3.
TEST_CASE("skin frame counts") {
    std::string ini;
    for (const char* s :
         {"GroupBoxEdge", "Toolbars", "Tabs", "StatusBarEdges", "ComboButton", "SunkEdge",
          "ExtraImages", "Headerbar", "MenuItem", "MenuBackground", "Scrollbar", "HorzScroll",
          "VertScroll", "HorzScrollThumb", "VertScrollThumb", "Trackbar.ThumbHorz",
          "Trackbar.ThumbDown", "UpDown.Horz", "UpDown.Vert"}) {
        const std::string section = s;
        ini += "[" + section + "]\nImage=p.bmp\n";
        if (section == "HorzScrollThumb") ini += "FrameCount=4\n";
        if (section == "VertScrollThumb") ini += "FrameCount=-2\n";
    }
    ini += "[Progress]\nBitmap=p.bmp\n";
    TSkinDescription d;
    Read(d, ini, {{"p.bmp", PlainBmp(40, 10)}});
    struct Case {
        const char* what;
        const skin::TDataSkinObject* element;
        int frames;
    };
    const Case cases[] = {
        {"Buttons", &d.Buttons, 5},
        {"Title", &d.Title, 2},
        {"Progress", d.Progress.get(), 2},
        {"GroupBoxEdge", d.GroupBoxEdge.get(), 2},
        {"StatusBarEdges", d.StatusBarEdges.get(), 3},
        {"MenuBackground", d.MenuBackground.get(), 1},
        {"ComboButton", d.ComboButton.get(), 4},
        {"SunkEdge", d.SunkEdge.get(), 4},
        {"HorzScroll", d.HorzScroll.get(), 4},
        {"VertScroll", d.VertScroll.get(), 4},
        {"Toolbars", d.Toolbars.get(), 5},
        {"Tabs", d.Tabs.get(), 5},
        {"ExtraImages", d.ExtraImages.get(), 5},
        {"Headerbar", d.Headerbar.get(), 5},
        {"MenuItem", d.MenuItem.get(), 5},
        {"ThumbHorz", d.TrackbarThumbHorz.get(), 5},
        {"ThumbDown", d.TrackbarThumbDown.get(), 5},
        {"UpDown.Horz", d.UpDownHorz.get(), 8},
        {"UpDown.Vert", d.UpDownVert.get(), 8},
        {"Scrollbar", d.Scrollbar.get(), 23},
        {"HorzScrollThumb", d.HorzScrollThumb.get(), 4},
        {"VertScrollThumb (not positive)", d.VertScrollThumb.get(), 3},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        CAPTURE(what);
        REQUIRE(c.element);
        CHECK(c.element->FrameCount == c.frames);
    }
    // No Trackbar.ThumbUp section was written, so that element is absent.
    CHECK_FALSE(d.TrackbarThumbUp);
}

// Without a frame key, the radio and check frame counts come from the picture's width over height:
// 104x13 gives 8 and 96x16 gives 6. A 26x13 picture or no picture gives 4. A positive
// RadioButtonFrame is used as given, and -1 falls back to the picture's count.
TEST_CASE("skin check and radio frames from the picture") {
    struct Case {
        const char* key;
        int w, h;
        int frames;
    };
    const Case cases[] = {
        {"", 104, 13, 8},
        {"", 96, 16, 6},
        {"", 0, 0, 4},
        {"", 26, 13, 4},
        {"RadioButtonFrame=5\n", 104, 13, 5},
        {"RadioButtonFrame=-1\n", 104, 13, 8},
    };
    for (const Case& c : cases) {
        const std::string key = c.key;
        CAPTURE(key);
        CAPTURE(c.w);
        Members pictures;
        if (c.w) pictures.push_back({"r.bmp", PlainBmp(c.w, c.h)});
        TSkinDescription d;
        Read(d, std::string("[Buttons]\nRadioButton=r.bmp\nCheckButton=r.bmp\n") + c.key, pictures);
        CHECK(d.Buttons.RadioButtonFrame == c.frames);
        // CheckButtonFrame is compared only when no key was given, because the key cases set only
        // the radio count.
        if (!*c.key) CHECK(d.Buttons.CheckButtonFrame == c.frames);
    }
}

// Image2 is checked column by column: the pixel at x must hold the colour of column 3 - x of the
// source. The second key, which names another picture, must not change it.
TEST_CASE("skin combo button's second picture is its first mirrored") {
    TSkinDescription d;
    Read(d, "[ComboButton]\nImage=c.bmp\n****=other.bmp\n",
         {{"c.bmp", MakeBmp(4, 2, [](int x, int) { return RGB(x * 60, 0, 0); })},
          {"other.bmp", PlainBmp(9, 9)}});
    REQUIRE(d.ComboButton);
    REQUIRE(d.ComboButton->Image2.Width() == 4);
    for (int x = 0; x < 4; ++x)
        CHECK(PixelAt(d.ComboButton->Image2, x, 1) == RGB((3 - x) * 60, 0, 0));
}

// A section counts only if its name starts with Button and goes on after that, excluding Buttons,
// Button.Radio and Button.CheckBox; names are upper-cased. With Action=-1, ButtonShown with
// Visibility=0 is kept, while ButtonDeco without the key and ButtonHidden with 5 drop out. The
// three unnamed entries at the end are the MDI child buttons.
TEST_CASE("skin title buttons: which sections count") {
    TSkinDescription d;
    Read(d,
         "[Buttons]\n[Button.Radio]\n[Button.CheckBox]\n[Button]\n[MyButton]\n"
         "[ButtonClose]\nAction=0\n[BUTTON1]\nAction=2\n"
         "[ButtonDeco]\nAction=-1\n[ButtonShown]\nAction=-1\nVisibility=0\n"
         "[ButtonHidden]\nAction=-1\nVisibility=5\n[buttonlower]\nAlign=1\nXcoord=30\nYcoord=4\n"
         "Visibility=6\nVisibility1=7\n");
    std::vector<std::string> names;
    for (const auto& b : d.TitleButtons) names.push_back(b->Name);
    CHECK(names == std::vector<std::string>{"BUTTONCLOSE", "BUTTON1", "BUTTONSHOWN", "BUTTONLOWER",
                                            "", "", ""});
    CHECK(d.TitleButtons[1]->Action == 2);
    // Visibility1 is -1 for the kept Action=-1 button and 0 for an ordinary one.
    CHECK(d.TitleButtons[2]->Visibility1 == -1);
    CHECK(d.TitleButtons[0]->Visibility1 == 0);
    const skin::TDataSkinSysButton& lower = *d.TitleButtons[3];
    CHECK(lower.Align == 1);
    CHECK(lower.Xcoord == 30);
    CHECK(lower.Ycoord == 4);
    CHECK(lower.Visibility == 6);
    CHECK(lower.Visibility1 == 7);
}

// 3000 Button sections plus the three MDI child buttons give 3003 entries, kept in section order
// with their names and actions.
TEST_CASE("skin title buttons: thousands of sections") {
    std::string ini;
    for (int i = 0; i < 3000; ++i) ini.append("[Button").append(std::to_string(i)).append("]\nAction=2\n");
    TSkinDescription d;
    Read(d, ini);
    REQUIRE(d.TitleButtons.size() == 3003);
    CHECK(d.TitleButtons[2999]->Name == "BUTTON2999");
    CHECK(d.TitleButtons[2999]->Action == 2);
}

// The cases fix the frame count from the ButtonImage proportions and keys: 57x15 gives 3, 58x15
// gives 6, and no picture gives 6. A positive frame key is used as given, and -2 falls back to 3
// for 40x20. Action=3 or Action=11 without a frame key drops the picture. This button comes first,
// followed by the three MDI child buttons.
TEST_CASE("skin title buttons: frame counts from the picture's proportions") {
    struct Case {
        const char* keys;
        int w, h;
        int frames;
        bool keepsPicture;
    };
    const Case cases[] = {
        {"", 57, 15, 3, true},
        {"", 58, 15, 6, true},
        {"", 0, 0, 6, false},
        {"frame=5\n", 100, 20, 5, true},
        {"frame=5\nAction=3\n", 100, 20, 5, true},
        {"Action=3\n", 48, 16, 3, false},
        {"Action=11\n", 100, 20, 6, false},
        {"Action=-1\nVisibility=0\n", 30, 15, 6, true},
        {"frame=-2\n", 40, 20, 3, true},
    };
    for (const Case& c : cases) {
        const std::string keys = c.keys;
        CAPTURE(keys);
        CAPTURE(c.w);
        Members pictures;
        if (c.w) pictures.push_back({"b.bmp", PlainBmp(c.w, c.h)});
        TSkinDescription d;
        Read(d, std::string("[ButtonX]\nButtonImage=b.bmp\n") + c.keys, pictures);
        REQUIRE(d.TitleButtons.size() == 4);
        CHECK(d.TitleButtons[0]->FrameCount == c.frames);
        CHECK(d.TitleButtons[0]->Image.Empty() == !c.keepsPicture);
    }
}

// Without an MDICONTROLS picture, the three appended buttons take Actions 7, 8 and 9, the same
// fixed Align and Visibility values, four frames and no image.
TEST_CASE("skin title buttons: the MDI child buttons") {
    TSkinDescription bare;
    Read(bare, "[Personality]\n");
    REQUIRE(bare.TitleButtons.size() == 3);
    for (int i = 0; i < 3; ++i) {
        const skin::TDataSkinSysButton& b = *bare.TitleButtons[size_t(i)];
        CHECK(b.Action == 7 + i);
        CHECK(b.Align == 100);
        CHECK(b.Visibility == 100);
        CHECK(b.Visibility1 == 100);
        CHECK(b.FrameCount == 4);
        CHECK(b.Image.Empty());
    }

    // The 120x14 MDICONTROLS picture is cut into three pieces 40 pixels wide, piece i starting at
    // x = 40 * i, as the red value of each corner pixel shows. Their Xcoord values are 42, 28 and
    // 14.
    TSkinDescription d;
    Read(d, "[ButtonClose]\n[MDICONTROLS]\nImage=mdi.bmp\n",
         {{"mdi.bmp", MakeBmp(120, 14, [](int x, int) { return RGB(x, 0, 0); })}});
    REQUIRE(d.TitleButtons.size() == 4);
    const int xcoords[] = {42, 28, 14};
    for (int i = 0; i < 3; ++i) {
        CAPTURE(i);
        skin::TDataSkinSysButton& b = *d.TitleButtons[size_t(1 + i)];
        CHECK(b.Image.Width() == 40);
        CHECK(b.Image.Height() == 14);
        CHECK(PixelAt(b.Image, 0, 0) == RGB(40 * i, 0, 0));
        CHECK(PixelAt(b.Image, 39, 13) == RGB(40 * i + 39, 0, 0));
        CHECK(b.Xcoord == xcoords[i]);
    }

    Read(d, "[Personality]\n");
    CHECK(d.TitleButtons.size() == 3);  // the first skin's buttons are gone
}

// The test skin must give every listed element a picture whose width divides evenly by its frame
// count. The left and right borders must be 4 pixels wide per frame, the top border 28 high per
// frame, and there must be eight title buttons.
TEST_CASE("the default skin loads completely, twice alike") {
    const auto stream = StreamOf(ReadBytes(TestSkinPath("mxskin20.skn")));
    TSkinDescription d;
    REQUIRE(d.LoadSkin(*stream));
    CHECK(d.SkinEmpty == 0);
    for (const skin::TDataSkinObject* e :
         std::vector<const skin::TDataSkinObject*>{d.Tabs.get(),
                                                   d.Progress.get(),
                                                   d.UpDownHorz.get(),
                                                   d.UpDownVert.get(),
                                                   d.ComboButton.get(),
                                                   d.SunkEdge.get(),
                                                   d.ExtraImages.get(),
                                                   d.GroupBoxEdge.get(),
                                                   d.Toolbars.get(),
                                                   d.StatusBarEdges.get(),
                                                   d.Headerbar.get(),
                                                   d.MenuBar.get(),
                                                   d.MenuItem.get(),
                                                   d.MenuBackground.get(),
                                                   d.Scrollbar.get(),
                                                   d.HorzScroll.get(),
                                                   d.VertScroll.get(),
                                                   d.HorzScrollThumb.get(),
                                                   d.VertScrollThumb.get(),
                                                   d.TrackbarThumbHorz.get(),
                                                   d.TrackbarThumbVert.get()}) {
        REQUIRE(e);
        CAPTURE(e->Name);
        CHECK_FALSE(e->Image.Empty());
        CHECK(e->Image.Width() % e->FrameCount == 0);
    }
    for (const skin::TDataSkinBorder* b : {&d.Left, &d.Right})
        CHECK(b->Image.Width() / b->FrameCount == 4);
    CHECK(d.Top.Image.Height() / d.Top.FrameCount == 28);
    CHECK(d.Colours.ButtonFace == SkinColour(RGB(232, 238, 245)));
    REQUIRE(d.TitleButtons.size() == 8);
    CHECK(d.TitleButtons[0]->Action == 3);
    CHECK(d.TitleButtons[0]->Image.Empty());
    CHECK_FALSE(d.TitleButtons[7]->Image.Empty());

    // The second load must match the first. If it made a new brush, GetObjectType must return 0
    // for the old handle, showing it is no longer a GDI object.
    const HBRUSH first = d.SkinBrush();
    const int firstButtons = d.Buttons.Image.Width();
    REQUIRE(d.LoadSkin(*stream));
    CHECK(d.SkinEmpty == 0);
    CHECK(d.Buttons.Image.Width() == firstButtons);
    CHECK(d.TitleButtons.size() == 8);
    CHECK(GetObjectType(d.SkinBrush()) == OBJ_BRUSH);
    if (d.SkinBrush() != first) CHECK(GetObjectType(first) == 0);
}

// The path two folders above the temp folder is deleted first. Its absence afterwards shows the
// load wrote no file there, while the ButtonFace colour shows the ini was still read.
TEST_CASE("a skin's ini member is read in memory, whatever its name") {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const String climbed = String(temp) + "..\\..\\skin-hostile.ini";
    ui::DeleteFile(climbed);
    TSkinDescription d;
    REQUIRE(d.LoadSkin(*StreamOf(ReadBytes(TestSkinPath("hostile-name.skn")))));
    CHECK(d.Colours.ButtonFace == SkinColour(RGB(1, 2, 3)));
    CHECK_FALSE(ui::FileExists(climbed));
}

// A failed load shows one message box, answered here with OK, and returns false. SkinEmpty becomes
// 1, yet the elements and eight title buttons from the earlier load remain.
TEST_CASE("a skin that fails to load leaves the description as it was") {
    TSkinDescription d;
    REQUIRE(d.LoadSkin(*StreamOf(ReadBytes(TestSkinPath("mxskin20.skn")))));
    {
        testing::AnswerMessageBoxes answers({IDOK});
        CHECK_FALSE(d.LoadSkin(*StreamOf(ReadBytes(FixturePath("skins/older.skn")))));
        CHECK(answers.Asked().size() == 1);
    }
    CHECK(d.SkinEmpty == 1);
    CHECK(d.Tabs);
    CHECK(d.TitleButtons.size() == 8);

    // The bad-bitmap skin makes LoadSkin throw EInvalidGraphic, and a fresh description's
    // SkinEmpty stays 1.
    TSkinDescription bad;
    CHECK_THROWS_AS(bad.LoadSkin(*StreamOf(ReadBytes(TestSkinPath("bad-bitmap.skn")))),
                    ui::EInvalidGraphic);
    CHECK(bad.SkinEmpty == 1);
}
