// The class library's core: text helpers, ownership, run-time classes, properties by name,
// string lists, and errors escaping message handlers.
#include <doctest.h>

#include "test_support.h"
#include "ui/scrollbox.h"
#include "ui/extctrls.h"
#include "ui/stdctrls.h"

using ui::String;

TEST_CASE("strict decimal conversion") {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Only plain decimal with an optional sign is accepted: no spaces, fractions, hex or trailing
    // letters. Bounds are those of a 32-bit int, so 2147483647 and -2147483648 fit, while
    // 2147483648 and the 20-digit number fail instead of wrapping.
    const Case cases[] = {
        {"0", true, 0},          {"230", true, 230},      {"-5", true, -5},
        {"+7", true, 7},         {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1},
        {"", false, 0},          {"-", false, 0},         {" 1", false, 0},
        {"1 ", false, 0},        {"12a", false, 0},       {"1.5", false, 0},
        {"0x10", false, 0},      {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        auto v = ui::TryStrToInt(c.text);
        CHECK(v.has_value() == c.ok);
        if (c.ok) CHECK(*v == c.value);
    }
    // StrToInt throws EConvertError where TryStrToInt would return an empty optional.
    CHECK_THROWS_AS(ui::StrToInt("x"), ui::EConvertError);
}

TEST_CASE("file names in GBK keep double-byte characters whole") {
    // 0x5C ('\\') is also the trail byte of some GBK characters, such as 0x95 0x5C.
    const String tricky = "C:\\a\\\x95\x5C.txt";
    // A byte-wise scan would split at the 0x5C trail byte. Both results show the split falls at
    // the last real separator instead.
    CHECK(ui::ExtractFilePath(tricky) == "C:\\a\\");
    CHECK(ui::ExtractFileName(tricky) == "\x95\x5C.txt");
    // A dot in a directory name is no extension: the last name has none, so the result is empty.
    CHECK(ui::ExtractFileExt("C:\\a.b\\name") == "");
    CHECK(ui::ExtractFileExt("x.log") == ".log");
    // Trim removes spaces, tabs, CR and LF from both ends.
    CHECK(ui::Trim("  \t231  \r\n") == "231");
}

TEST_CASE("date and time texts") {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 7;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 4;
    // yyyy, mm and dd give the date, hh or HH the hour, nn the minutes and ss the seconds, each
    // padded to two digits.
    CHECK(ui::FormatDateTime("yyyymmdd", t) == "20260307");
    CHECK(ui::FormatDateTime("hh:nn:ss", t) == "09:05:04");
    CHECK(ui::FormatDateTime("HHnnss", t) == "090504");
    // An mm after hh: reads as minutes, not month, so 05 appears there.
    CHECK(ui::FormatDateTime("yyyy-mm-dd hh:mm:ss", t) == "2026-03-07 09:05:04");
}

TEST_CASE("string lists read any line end and write CR LF") {
    ui::TStringList list;
    // CR LF, a lone LF and a lone CR all end lines, giving four. The last line has no line end and
    // still counts.
    list.SetText("a\r\nb\nc\rd");
    REQUIRE(list.Count() == 4);
    CHECK(list[3] == "d");
    CHECK(list.Text() == "a\r\nb\r\nc\r\nd\r\n");
    // IndexOf matches "B" to "b", ignoring case.
    CHECK(list.IndexOf("B") == 1);
    testing::ProgramFolder folder;
    folder.Put("lines.txt", nullptr);
    list.SaveToFile(folder.Path() + "lines.txt");
    ui::TStringList back;
    back.LoadFromFile(folder.Path() + "lines.txt");
    // Saving and loading must give back the same four items.
    CHECK(back.Items() == list.Items());
    CHECK_THROWS_AS(back.LoadFromFile(folder.Path() + "no-such-file.txt"), ui::EFOpenError);
}

TEST_CASE("owners free what they own and forget what is freed") {
    auto* owner = new ui::TComponent(nullptr);
    auto* a = new ui::TComponent(owner);
    a->SetName("First");
    auto* b = new ui::TComponent(a);
    b->SetName("Inner");
    // FindComponent looks only at directly owned components, ignoring case. FindComponentDeep also
    // searches the components they own.
    CHECK(owner->FindComponent("first") == a);
    CHECK(owner->FindComponent("Inner") == nullptr);
    CHECK(ui::FindComponentDeep(owner, "inner") == b);
    // Deleting an owned component removes it from its owner's list, so deleting owner later does
    // not free b again.
    delete b;
    CHECK(a->ComponentCount() == 0);
    delete owner;  // frees a as well; a sanitizer or Wine's heap checks would catch a double free
}

TEST_CASE("run-time classes and properties by name") {
    ui::TForm form(nullptr);
    auto* button = new ui::TButton(&form);
    button->SetParent(&form);
    CHECK(form.ClassName() == "TForm");
    CHECK(form.InheritsFrom("TCustomForm"));
    CHECK(form.InheritsFrom("TScrollingWinControl"));
    // Class names match regardless of case.
    CHECK(form.InheritsFrom("twincontrol"));
    CHECK_FALSE(form.InheritsFrom("TButton"));
    CHECK(button->SetPropText("Caption", "确定"));
    CHECK(button->Caption() == "确定");
    CHECK(button->SetPropText("enabled", "False"));
    CHECK_FALSE(button->Enabled());
    CHECK(button->GetPropText("Enabled") == "False");
    CHECK_FALSE(button->SetPropText("NoSuchProperty", "1"));
    // An unknown name returns false, but non-numeric text for a known integer property throws
    // EConvertError.
    CHECK_THROWS_AS(button->SetPropText("Left", "left"), ui::EConvertError);
}

TEST_CASE("a replaced WindowProc sees every message and can hand it back") {
    ui::TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    HWND h = form.Handle();
    std::vector<UINT> seen;
    ui::TWndMethod saved = form.WindowProc;
    // The replacement answers WM_USER + 7 itself with 42 and passes everything else on, so
    // WM_SETTEXT still updates Caption.
    form.WindowProc = [&](ui::TMessage& m) {
        seen.push_back(m.Msg);
        if (m.Msg == WM_USER + 7) {
            m.Result = 42;
            return;
        }
        saved(m);
    };
    CHECK(SendMessageA(h, WM_USER + 7, 0, 0) == 42);
    SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"));
    CHECK(form.Caption() == "abc");
    // The replacement runs once per message: WM_SETTEXT is seen exactly once.
    CHECK(std::count(seen.begin(), seen.end(), UINT(WM_SETTEXT)) == 1);
    form.WindowProc = saved;
    // With the original handler back, the custom message goes unanswered and returns 0.
    CHECK(SendMessageA(h, WM_USER + 7, 0, 0) == 0);
}

TEST_CASE("an error escaping a handler is shown and the program goes on") {
    // The first message box is answered with OK so the test does not block. Asked records every
    // box shown.
    testing::AnswerMessageBoxes answers({IDOK});
    ui::TForm form(nullptr);
    auto* button = new ui::TButton(&form);
    button->SetParent(&form);
    button->OnClick = [](ui::TObject*) { throw ui::Exception("磁盘已满"); };
    SendMessageA(button->Handle(), BM_CLICK, 0, 0);
    REQUIRE(answers.Asked().size() == 1);
    CHECK(answers.Asked()[0].text == "磁盘已满");
    // The button's window survives the error.
    CHECK(IsWindow(button->Handle()));
}

TEST_CASE("asking a child for its window first makes one window per control") {
    ui::TForm form(nullptr);
    auto* box = new ui::TGroupBox(&form);
    box->SetParent(&form);
    auto* button = new ui::TButton(&form);
    button->SetParent(box);
    // Asking the button first creates its parents' windows as well. Counting the form's children
    // and grandchildren then finds exactly two windows, box and button, with no duplicates.
    HWND h = button->Handle();
    CHECK(GetParent(h) == box->WindowHandle());
    CHECK(GetParent(box->WindowHandle()) == form.WindowHandle());
    int windows = 0;
    for (HWND c = GetWindow(form.WindowHandle(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        ++windows;
        for (HWND g = GetWindow(c, GW_CHILD); g; g = GetWindow(g, GW_HWNDNEXT)) ++windows;
    }
    CHECK(windows == 2);
}

TEST_CASE("a scroll box follows a child that grows") {
    ui::TForm form(nullptr);
    form.SetBounds(0, 0, 300, 300);
    auto* box = new ui::TScrollBox(&form);
    box->SetBounds(0, 0, 200, 100);
    box->SetParent(&form);
    auto* panel = new ui::TPanel(&form);
    panel->SetBounds(0, 0, 150, 50);
    panel->SetParent(box);
    form.HandleNeeded();
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    // Growing the panel to 955 updates the range with no explicit call. nMax is 954, the last
    // pixel, while VertScrollRange reports the height itself.
    panel->SetHeight(955);
    GetScrollInfo(box->WindowHandle(), SB_VERT, &si);
    CHECK(si.nMax == 954);
    CHECK(box->VertScrollRange() == 955);
}

TEST_CASE("Alt and a caption's marked letter clicks that button") {
    ui::TForm form(nullptr);
    auto* box = new ui::TGroupBox(&form);
    box->SetParent(&form);
    int started = 0, stopped = 0;
    auto* start = new ui::TButton(&form);
    start->SetCaption("启动服务(&S)");
    start->SetParent(box);
    start->OnClick = [&](ui::TObject*) { ++started; };
    auto* stop = new ui::TButton(&form);
    stop->SetCaption("关闭服务(&Q)");
    stop->SetParent(&form);
    stop->OnClick = [&](ui::TObject*) { ++stopped; };
    form.HandleNeeded();
    struct Case {
        WPARAM key;
        int started, stopped;
    };
    // 0x20000000 in lParam marks Alt as held. Alt+s fires &S on the button inside the group box,
    // Alt+Q fires the button on the form, and x matches no caption, so the counts stay. Lower-case
    // s shows the match ignores case.
    const Case cases[] = {{'s', 1, 0}, {'Q', 1, 1}, {'x', 1, 1}};
    for (const Case& c : cases) {
        CAPTURE(char(c.key));
        PostMessageA(stop->Handle(), WM_SYSCHAR, c.key, 0x20000000);
        testing::PumpMessages(30);
        CHECK(started == c.started);
        CHECK(stopped == c.stopped);
    }
    // A disabled button is skipped, so its Alt key no longer clicks it.
    stop->SetEnabled(false);
    PostMessageA(form.Handle(), WM_SYSCHAR, 'q', 0x20000000);
    testing::PumpMessages(30);
    CHECK(stopped == 1);
}
