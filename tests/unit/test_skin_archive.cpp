/*
 * Exercises the skin archive reader from both ends. UnpackStream decodes a packed stream into a
 * buffer. ReadContainer parses the resulting container of a name table, member sizes and
 * concatenated data. LoadSkinArchive chains the two and refuses other versions with one message
 * box, and lookups go through ExtractMember by name or ExtractMemberLike by substring. The
 * malformed cases check that a refusal leaves the reader or the output empty, and that decoded
 * output never grows far past the size the stream states.
 */
#include <doctest.h>

#include <deque>

#include "skin/lzh.h"
#include "skin/skinread.h"
#include "test_skin_support.h"
#include "test_support.h"

using namespace skintest;
using skin::TSkinReader;

namespace {

// Runs f with message boxes answered and counted.
template <class F>
std::vector<testing::AskedBox> Asked(F f) {
    // The answers object must outlive f so every box f raises is recorded; its list is read before
    // it goes out of scope at the return.
    testing::AnswerMessageBoxes answers({IDOK, IDOK});
    f();
    return answers.Asked();
}

TSkinReader ReaderOf(const Bytes& container) {
    TSkinReader reader;
    // Messages are swallowed and ReadContainer's result is dropped, so the container cases judge
    // the outcome from LastError and Names alone.
    reader.OnMessage = [](const std::string&) {};
    reader.ReadContainer(container);
    return reader;
}

Bytes Member(const TSkinReader& reader, const std::string& name) {
    Bytes out;
    // A name that is absent leaves out empty, which the lookup cases compare against Text("").
    reader.ExtractMember(name, out);
    return out;
}

Bytes Unpacked(const Bytes& packed) {
    Bytes out;
    TSkinReader::UnpackStream(packed, out);
    return out;
}

Bytes WithSize(Bytes packed, int32_t size) {
    // Overwrites the unpacked-size field in the first four bytes, little-endian: -1 gives FF FF FF
    // FF and 0x7FFFFFFF gives FF FF FF 7F. packed must hold at least four bytes.
    for (int i = 0; i < 4; ++i) packed[size_t(i)] = uint8_t(uint32_t(size) >> (8 * i));
    return packed;
}

}  // namespace

TEST_CASE("skin decoder reproduces the reference streams byte for byte") {
    for (const char* name : {"empty", "small", "text", "random", "runs"}) {
        const std::string stream = name;
        CAPTURE(stream);
        const Bytes packed = ReadBytes(FixturePath(String("lzhuf/") + name + ".lzh"));
        const Bytes expected = ReadBytes(FixturePath(String("lzhuf/") + name + ".bin"));
        Bytes out;
        const skin::TUnpackReport report = TSkinReader::UnpackStream(packed, out);
        CHECK(report.Refusal.empty());
        // A last match may run up to 59 bytes past the stated size.
        REQUIRE(out.size() >= expected.size());
        CHECK(out.size() < expected.size() + skin::TLZH::F);
        // Only the first expected.size() bytes are compared; anything after them is the overshoot
        // allowed above.
        CHECK(std::equal(expected.begin(), expected.end(), out.begin()));
    }
}

TEST_CASE("skin archive lookups of the reference skin") {
    TSkinReader reader;
    REQUIRE(reader.LoadSkinArchive(ReadBytes(FixturePath("skins/basic.skn"))));
    // Names are reported lower-cased and in archive order with duplicates kept, so close.bmp
    // appears twice and Count matches the list length.
    CHECK(reader.Names() == std::vector<std::string>{"readme.txt", "title.bmp", "skin.ini",
                                                     "close.bmp", "other.ini.bak", "close.bmp"});
    CHECK(reader.Count() == 6);
    // Member lookup ignores case. With two close.bmp entries the first one is returned, as the
    // duplicate Title.BMP case further down also shows.
    CHECK(Sha256(Member(reader, "TITLE.bmp")) ==
          "f743e68958cad0af269f7f57427a10e0200a05802d6bf47484d734fa21efa2fb");
    CHECK(Sha256(Member(reader, "CLOSE.BMP")) ==
          "755538e80ded73f82d8090292d0c8bae013b99853247be1ce369e1531adb7254");

    Bytes ini;
    std::string name = "unchanged";
    // ExtractMemberLike takes the first member whose lowered name contains the text: skin.ini
    // here, because it precedes other.ini.bak.
    reader.ExtractMemberLike(".ini", ini, name);
    CHECK(name == "skin.ini");
    CHECK(Sha256(ini) == "7bdcd272e284e006bb32490dee3345ce3dee5a95788dad36ee493ea2e54a6abe");

    name = "unchanged";
    // The search text itself is not lowered, so ".INI" matches no stored name. The output is
    // cleared and the name argument is left as it was.
    reader.ExtractMemberLike(".INI", ini, name);
    CHECK(ini.empty());
    CHECK(name == "unchanged");

    Bytes unpacked;
    // The whole .skn unpacks to its container; only the reference length is compared, since the
    // tail may hold decoder overshoot.
    TSkinReader::UnpackStream(ReadBytes(FixturePath("skins/basic.skn")), unpacked);
    const Bytes expected = ReadBytes(FixturePath("skins/basic.unpacked"));
    CHECK(Bytes(unpacked.begin(), unpacked.begin() + std::ptrdiff_t(expected.size())) == expected);
}

TEST_CASE("skin archives of another version are refused once with the message") {
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"older.skn (19999)", ReadBytes(FixturePath("skins/older.skn"))},
        {"newer.skn (20001)", ReadBytes(FixturePath("skins/newer.skn"))},
    };
    for (const auto& [what, packed] : cases) {
        CAPTURE(what);
        TSkinReader reader;
        bool loaded = true;
        // LoadSkinArchive must fail with exactly one MB_OK box, and the text is the same for the
        // older and the newer file.
        const auto asked = Asked([&] { loaded = reader.LoadSkinArchive(packed); });
        CHECK_FALSE(loaded);
        REQUIRE(asked.size() == 1);
        CHECK(asked[0].text == "This is Older Skin File\rPlease update to new version !");
        CHECK(asked[0].flags == MB_OK);
        // A refused archive leaves no names and no extractable members behind.
        CHECK(reader.Names().empty());
        CHECK(Member(reader, "skin.ini").empty());
    }
}

TEST_CASE("skin container name tables") {
    struct Case {
        const char* what;
        std::string table;
        std::vector<std::string> names;
    };
    // CR, LF and CR LF each end one line, while LF CR counts as two breaks. A break at the very
    // end adds no empty name, and a zero byte stops parsing. Only ASCII letters are lowered, so
    // the two leading high bytes pass through unchanged.
    const Case cases[] = {
        {"mixed case, CR LF after each", "Title.BMP\r\nSkin.INI\r\n", {"title.bmp", "skin.ini"}},
        {"a final line break adds no line", "a\r\n", {"a"}},
        {"empty line in the middle", "a\r\n\r\nb", {"a", "", "b"}},
        {"CR, LF and CR LF", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"a zero byte ends the table", std::string("a\r\nb\0c\r\n", 8), {"a", "b"}},
        {"only ASCII letters are lowered",
         "\xC6\xA4"
         "Fu.BMP",
         {"\xC6\xA4"
          "fu.bmp"}},
        {"empty table", "", {}},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        CAPTURE(what);
        // Container takes one size per name, so the size list gets one zero for each expected
        // name.
        std::vector<int32_t> sizes(c.names.size(), 0);
        const TSkinReader reader = ReaderOf(Container(c.table, sizes, {}));
        CHECK(reader.LastError().empty());
        CHECK(reader.Names() == c.names);
    }
}

TEST_CASE("skin member lookups: case, duplicates, substrings and empty names") {
    // Member order matters here: the first Title.BMP shadows the later Title.bmp, and a.ini.bak
    // precedes skin.ini for substring searches.
    const TSkinReader reader = ReaderOf(Container(Members{{"Title.BMP", Text("title")},
                                                          {"a.ini.bak", Text("backup")},
                                                          {"", Text("nameless")},
                                                          {"skin.ini", Text("ini")},
                                                          {"Title.bmp", Text("second title")}}));
    struct Case {
        const char* asked;
        const char* expected;
    };
    for (const Case& c :
         {Case{"TITLE.bmp", "title"}, Case{"title.BMP", "title"}, Case{"a.INI.bak", "backup"},
          Case{"", "nameless"}, Case{"missing.bmp", ""}}) {
        const std::string asked = c.asked;
        CAPTURE(asked);
        CHECK(Member(reader, c.asked) == Text(c.expected));
    }

    struct Like {
        const char* text;
        const char* name;
        const char* bytes;
    };
    // Each search starts from a stale buffer and a "-" name, to show that a miss clears the bytes
    // but keeps the name. The empty text matches the first member, title.bmp, and "Title" misses
    // because stored names are lowered.
    for (const Like& c :
         {Like{".ini", "a.ini.bak", "backup"}, Like{"skin.", "skin.ini", "ini"},
          Like{".INI", "-", ""}, Like{"Title", "-", ""}, Like{"", "title.bmp", "title"}}) {
        const std::string text = c.text;
        CAPTURE(text);
        Bytes out = Text("stale");
        std::string name = "-";
        reader.ExtractMemberLike(c.text, out, name);
        CHECK(name == c.name);
        CHECK(out == Text(c.bytes));
    }
}

TEST_CASE("malformed skin containers are refused or cut to their data") {
    struct Case {
        const char* what;
        Bytes container;
        bool accepted;
    };
    std::string names1001, names1002;
    // 1001 names is the largest count accepted here; names1002 adds one more line and is refused.
    for (int i = 0; i < 1001; ++i) names1001.append("m").append(std::to_string(i)).append("\n");
    names1002 = names1001 + "last\n";
    Bytes pastEnd = Container("a\r\n", {1}, Text("x"));
    // Bytes 4 to 7 hold the name-table length, as the next case's fill also shows; the raised
    // length runs far past this short container.
    pastEnd[4] = 100;  // the name table claims 100 bytes
    Bytes negative = Container("a\r\n", {1}, Text("x"));
    // All four length bytes set to FF read as -1.
    std::fill_n(negative.begin() + 4, 4, 0xFF);

    // Only the too-short header raises a message; the other refusals are silent and show up
    // through LastError with no names kept. Two million line breaks are refused even without
    // sizes, and two names that come with only one size are refused as well.
    const Case cases[] = {
        {"shorter than the header", Bytes{0x10, 0x27}, false},
        {"name table past the end", pastEnd, false},
        {"negative name-table length", negative, false},
        {"1001 members", Container(names1001, std::vector<int32_t>(1001, 0), {}), true},
        {"1002 members", Container(names1002, std::vector<int32_t>(1002, 0), {}), false},
        {"two million empty names", Container(std::string(2000000, '\n'), {}, {}), false},
        {"sizes past the end", Container("a\r\nb\r\n", {1}, {}), false},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        CAPTURE(what);
        TSkinReader reader;
        int messages = 0;
        reader.OnMessage = [&](const std::string&) { ++messages; };
        CHECK(reader.ReadContainer(c.container) == c.accepted);
        CHECK(reader.LastError().empty() == c.accepted);
        if (!c.accepted) CHECK(reader.Names().empty());
        CHECK(messages == (what == "shorter than the header" ? 1 : 0));
    }

    // Sizes are the file's word: a negative one is empty, and none reaches past the data.
    const TSkinReader reader =
        ReaderOf(Container("a\r\nb\r\nc\r\nd\r\n", {-5, 3, 100, 0x7FFFFFFF}, Text("abcdef")));
    CHECK(Member(reader, "a").empty());
    CHECK(Member(reader, "b") == Text("abc"));
    CHECK(Member(reader, "c") == Text("def"));
    CHECK(Member(reader, "d").empty());
}

TEST_CASE("malformed packed skins are refused or decoded within bounds") {
    const Bytes skin = ReadBytes(TestSkinPath("mxskin20.skn"));
    Bytes damaged = skin;
    // Flips bits at every 97th byte from offset 40, so the size field in the first four bytes
    // stays intact while the coded data is damaged.
    for (size_t i = 40; i < damaged.size(); i += 97) damaged[i] ^= 0x5A;
    struct Case {
        const char* what;
        Bytes packed;
        bool refused;
    };
    // A size of 0 is accepted, while negative sizes, 0x7FFFFFFF and (packed bytes − 4) × 48 + 1
    // are refused. Empty, three-byte and half-cut streams are refused too, and each refusal must
    // leave out empty.
    const Case cases[] = {
        {"no bytes", {}, true},
        {"three bytes", Bytes{1, 0, 0}, true},
        {"unpacked size 0", WithSize(skin, 0), false},
        {"negative unpacked size", WithSize(skin, -1), true},
        {"absurd unpacked size", WithSize(skin, 0x7FFFFFFF), true},
        {"more than the stream can hold", WithSize(skin, int32_t((skin.size() - 4) * 48 + 1)),
         true},
        {"stream cut in half", Bytes(skin.begin(), skin.begin() + std::ptrdiff_t(skin.size() / 2)),
         true},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        CAPTURE(what);
        Bytes out;
        const skin::TUnpackReport report = TSkinReader::UnpackStream(c.packed, out);
        CHECK(report.Refusal.empty() == !c.refused);
        if (c.refused) CHECK(out.empty());
        // Whatever the case, output stays within kMaxUnpackedSize plus one TLZH::F of overshoot.
        CHECK(out.size() <= size_t(skin::kMaxUnpackedSize) + skin::TLZH::F);

        TSkinReader reader;
        int messages = 0;
        reader.OnMessage = [&](const std::string&) { ++messages; };
        const bool loaded = reader.LoadSkinArchive(c.packed);
        // An archive whose unpacked output is empty fails to load just like a refused stream, and
        // each reports one message.
        if (c.refused || out.empty()) {
            CHECK_FALSE(loaded);
            CHECK(messages == 1);
        }
    }

    // Whether a damaged stream runs out before its size depends on what the damage decodes to;
    // either way the output stays within what the size allows, and a refusal leaves none.
    Bytes out;
    const skin::TUnpackReport report = TSkinReader::UnpackStream(damaged, out);
    CHECK(out.size() < Unpacked(skin).size() + skin::TLZH::F);
    if (!report.Refusal.empty()) CHECK(out.empty());
}
