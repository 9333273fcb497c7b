/*
 * Unit tests for the skin component and the single skin manager it registers with. A fixture
 * removes any manager before and after each case. LoadedData builds a component the way a form
 * loader does, and that is what leaves a manager and its hook behind. The cases cover default
 * properties and the two release tables, the size-prefixed SkinStream value, how Active and a skin
 * file interact, the skin store's named items, the window-class filter, and the manager's deferred
 * actions that its timer runs through DoAction.
 */
#include <doctest.h>

#include <algorithm>
#include <memory>

#include "skin/skindata.h"
#include "skin/skinmanager.h"
#include "test_skin_support.h"

using namespace skintest;
using skin::TSkinData;
using skin::TSkinManage;

namespace {

// Each test starts without a manager and leaves none behind: the manager's hook would
// otherwise see the windows of every later test.
struct NoManager {
    NoManager() { skin::FreeSkinManager(); }
    ~NoManager() { skin::FreeSkinManager(); }
};

// A component as a form builder makes it: properties first, then loaded.
std::unique_ptr<TSkinData> LoadedData(skin::TSkinFormType type = skin::sfMainform, bool active = false,
                                      skin::TSkinRelease release = skin::TSkinRelease::Current) {
    // Between BeginLoading and Loaded the properties are set and an empty stream is read: the four
    // zero bytes equal SizedValue(0, {}). The cases below show that this path, not construction
    // alone, is what creates a manager.
    auto data = std::make_unique<TSkinData>(nullptr, release);
    data->BeginLoading();
    data->SkinFormtype = type;
    data->SetActive(active);
    data->ReadSkinStream({0, 0, 0, 0});
    data->Loaded();
    return data;
}

// Builds a stored SkinStream value: a four-byte size field, then the bytes. The size is written as
// given rather than taken from the bytes, so a value whose size and bytes disagree can be made.
Bytes SizedValue(int32_t size, const Bytes& bytes) {
    Bytes v(4 + bytes.size());
    // Shifts out one byte per step, lowest first: a size of 300 gives 44, 1, 0, 0, and -4 taken as
    // unsigned gives 0xFC, 0xFF, 0xFF, 0xFF.
    for (int i = 0; i < 4; ++i) v[size_t(i)] = uint8_t(uint32_t(size) >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), v.begin() + 4);
    return v;
}

}  // namespace

// SetPropText reports success for Version and SkinStore, yet the text read back is unchanged, so
// both keep their fixed text. The last check shows that constructing a component alone creates no
// manager.
TEST_CASE("skin data: what a new component holds") {
    NoManager clean;
    TSkinData data(nullptr);
    CHECK_FALSE(data.Active());
    CHECK(data.DisableTag == 99);
    CHECK(data.SkinFormtype == skin::sfMainform);
    CHECK(data.MenuUpdate);
    CHECK(data.SkinEmpty == 1);
    CHECK(data.NCPaintEnabled == 1);
    CHECK(data.Has(skin::xcMainMenu));
    CHECK(data.Has(skin::xcSystemMenu));
    CHECK_FALSE(data.Has(skin::xcFastReport));
    CHECK(data.SkinControls == 0x3FFFF);
    CHECK(data.Skin3rd().Count() == 80);
    CHECK(data.Skin3rd()[0] == "TTBDock=Panel");
    CHECK(data.Skin3rd().IndexOf("TWWDBEDIT=Edit") >= 0);
    CHECK(data.MenuImages.Count() == 4);
    CHECK(data.GetPropText("Version") == "2.65.6.22");
    CHECK(data.SetPropText("Version", "1.0"));
    CHECK(data.GetPropText("Version") == "2.65.6.22");
    CHECK(data.GetPropText("SkinStore") == "(none)");
    CHECK(data.SetPropText("SkinStore", "(Good)"));
    CHECK(data.GetPropText("SkinStore") == "(none)");
    CHECK(skin::SkinManager() == nullptr);
}

// The earlier release has no Version property and a different third-party class table. It has two
// more entries, lacks some newer class names and still lists some older ones.
TEST_CASE("skin data: the earlier release of the updater") {
    NoManager clean;
    TSkinData data(nullptr, skin::TSkinRelease::Earlier);
    CHECK_FALSE(data.GetPropText("Version").has_value());
    CHECK(data.Skin3rd().Count() == 82);
    CHECK(data.Skin3rd().IndexOf("TWWDBEDIT=Edit") < 0);
    CHECK(data.Skin3rd().IndexOf("TcxCheckBox=checkbox") < 0);
    CHECK(data.Skin3rd().IndexOf("TOVCPICTUREFIELD=Edit") < 0);
    CHECK(data.Skin3rd().IndexOf("TDXDBPICKEDIT=Combobox") >= 0);
    CHECK(data.Skin3rd().IndexOf("TDXMASKEDIT=Edit") >= 0);
    CHECK(data.Skin3rd().IndexOf("TWWRADIOGROUP=radiogroup") >= 0);
}

// Read must accept a value only when the size field exactly matches the bytes after it. A size
// above the byte count, below it or negative is refused, and so is a value shorter than four
// bytes.
TEST_CASE("skin data: the SkinStream value a form carries") {
    const Bytes skinBytes = ReadBytes(TestSkinPath("mxskin20.skn"));
    struct Case {
        const char* what;
        Bytes value;
        bool accepted;
        size_t loaded;
    };
    const Case cases[] = {
        {"an empty stream, as both programs store it", SizedValue(0, {}), true, 0},
        {"a whole skin", SizedValue(int32_t(skinBytes.size()), skinBytes), true, skinBytes.size()},
        {"a size beyond the bytes", SizedValue(int32_t(skinBytes.size()) + 10, skinBytes), false, 0},
        {"a size short of the bytes", SizedValue(100, skinBytes), false, 0},
        {"a negative size", SizedValue(-4, {1, 2, 3, 4}), false, 0},
        {"no size field", {1, 2}, false, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // The target starts with one byte, so a size of zero afterwards proves that Read cleared
        // it, on refusal as well as on success.
        Bytes target{9};
        CHECK(skin::TSkinStreamValue::Read(c.value, target) == c.accepted);
        CHECK(target.size() == c.loaded);
    }
    // Write is the inverse of Read: a size prefix followed by the bytes, and four zero bytes for
    // an empty stream.
    CHECK(skin::TSkinStreamValue::Write(skinBytes) == SizedValue(int32_t(skinBytes.size()), skinBytes));
    CHECK(skin::TSkinStreamValue::Write({}) == Bytes{0, 0, 0, 0});
}

// A valid stream sets SkinEmpty to 0 and is written back byte for byte. A size twice the byte
// count leaves the component unskinned and its SkinStream empty.
TEST_CASE("skin data: a stream read from the form loads the skin, a damaged one nothing") {
    NoManager clean;
    const Bytes skinBytes = ReadBytes(TestSkinPath("mxskin20.skn"));
    TSkinData data(nullptr);
    data.ReadSkinStream(SizedValue(int32_t(skinBytes.size()), skinBytes));
    CHECK(data.SkinEmpty == 0);
    CHECK(data.WriteSkinStream() == SizedValue(int32_t(skinBytes.size()), skinBytes));
    TSkinData damaged(nullptr);
    damaged.ReadSkinStream(SizedValue(int32_t(skinBytes.size()) * 2, skinBytes));
    CHECK(damaged.SkinEmpty == 1);
    CHECK(damaged.SkinStream.Data().empty());
}

// An Active value of true is dropped at Loaded because no skin was loaded. Loading still leaves a
// manager with a CBT hook and this component in its list, and destroying the component removes it
// from that list.
TEST_CASE("skin data: loading with Active stored but no skin turns Active off") {
    NoManager clean;
    auto data = LoadedData(skin::sfMainform, true);
    CHECK_FALSE(data->Active());
    REQUIRE(skin::SkinManager());
    CHECK(skin::SkinManager()->CBTHookHandle() != nullptr);
    CHECK(skin::SkinManager()->SkinDatas().size() == 1);
    data.reset();
    CHECK(skin::SkinManager()->SkinDatas().empty());
}

// With the skin file missing, SkinEmpty stays 1 and Active can still be switched on. Even so, the
// manager records no action and stays disabled.
TEST_CASE("skin data: a missing skin file skins nothing, a present one schedules a refresh") {
    NoManager clean;
    auto data = LoadedData();
    TSkinManage& manager = *skin::SkinManager();
    data->SetSkinFile(TestSkinPath("no-such.skn"));
    CHECK(data->SkinEmpty == 1);
    data->SetActive(true);
    CHECK(data->Active());
    CHECK(manager.PendingAction == 0);
    CHECK_FALSE(manager.Enabled);

    // Once a real file is loaded while Active is on, the manager holds a pending refresh aimed at
    // this component instead of acting at once.
    data->SetSkinFile(TestSkinPath("mxskin20.skn"));
    CHECK(data->SkinEmpty == 0);
    CHECK(manager.PendingAction == skin::saRefresh);
    CHECK(manager.PendingSkinData == data.get());
}

// Loading index 0 from an empty store changes nothing, while a negative index throws.
TEST_CASE("skin store: items, names and loading from the store") {
    NoManager clean;
    skin::TSkinStore store(nullptr);
    auto data = LoadedData();
    data->LoadFromStore(&store, 0);
    CHECK(skin::SkinManager()->PendingAction == 0);
    CHECK_THROWS_AS(data->LoadFromStore(&store, -1), ui::Exception);

    // Items are named SkinItem followed by a number. Renaming an item to another item's exact name
    // throws and keeps the old name, but a name that differs only in case is accepted.
    skin::TSkinCollectionItem& first = store.Store().Add();
    skin::TSkinCollectionItem& second = store.Store().Add();
    CHECK(first.Name() == "SkinItem0");
    CHECK(second.Name() == "SkinItem1");
    CHECK(first.GetPropText("Name") == "SkinItem0");
    CHECK_NOTHROW(first.SetName("SkinItem0"));
    CHECK_THROWS_WITH_AS(first.SetName("SkinItem1"), "The name SkinItem1 is already used.", ui::Exception);
    CHECK(first.Name() == "SkinItem0");
    CHECK_NOTHROW(first.SetName("SKINITEM1"));
    // After the second item is deleted, the next new item gets SkinItem2, not SkinItem1.
    store.Store().Delete(1);
    CHECK(store.Store().Add().Name() == "SkinItem2");
    // An item that holds no data shows the text Load Skin as its SkinData.
    CHECK(first.SkinData() == "Load Skin");

    // Once real skin bytes are in item 0, LoadFromStore skins the component and schedules a
    // refresh.
    first.ReadDataStream(ReadBytes(TestSkinPath("mxskin20.skn")));
    CHECK(first.DataSize() == int(ReadBytes(TestSkinPath("mxskin20.skn")).size()));
    data->LoadFromStore(&store, 0);
    CHECK(data->SkinEmpty == 0);
    CHECK(skin::SkinManager()->PendingAction == skin::saRefresh);

    // SetStore copies every item with its name and data. Assigning a whole store to a single item
    // throws.
    skin::TSkinStore copy(nullptr);
    copy.SetStore(&store.Store());
    CHECK(copy.Store().Count() == 2);
    CHECK(copy.Store().Items(0).Name() == "SKINITEM1");
    CHECK(copy.Store().Items(0).WriteDataStream() == first.WriteDataStream());
    CHECK_THROWS_AS(first.Assign(store), ui::Exception);
}

// CheckFormSkin clears doSkin for listed class names. The cases show the match is case-sensitive,
// and that TfrPreview is excluded only while xcFastReport is in SkinControls. An OnFormSkin
// handler has the final word; here it forces SysMonthCal32 back to skinned.
TEST_CASE("skin data: the window-class filter") {
    NoManager clean;
    TSkinData data(nullptr);
    struct Case {
        const char* name;
        bool fastReport;
        bool expected;
    };
    const Case cases[] = {
        {"SysMonthCal32", false, false}, {"sysmonthcal32", false, true}, {"TfrPreview", false, true},
        {"TfrPreview", true, false},     {"TFRPreview", true, true},     {"#32770", true, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        // Toggles only the xcFastReport bit and leaves the other control bits as they are.
        data.SkinControls = c.fastReport ? data.SkinControls | skin::SkinSet(skin::xcFastReport)
                                         : data.SkinControls & ~skin::SkinSet(skin::xcFastReport);
        bool doSkin = true;
        data.CheckFormSkin(c.name, doSkin);
        CHECK(doSkin == c.expected);
    }
    data.OnFormSkin = [](ui::TObject*, const std::string& name, bool& doSkin) { doSkin = name == "SysMonthCal32"; };
    bool doSkin = true;
    data.CheckFormSkin("SysMonthCal32", doSkin);
    CHECK(doSkin);
}

// ScheduleAction stores each request as the pending action, so a later request replaces an earlier
// one, and it always sets the timer interval. Before the first activation (Started 0) it changes
// Enabled directly, as the case texts describe, and does not start the timer. After that it leaves
// Enabled alone and starts the timer.
TEST_CASE("skin manager: deferred actions, the last request wins") {
    NoManager clean;
    auto data = LoadedData();
    TSkinManage& m = *skin::SkinManager();
    struct Step {
        int started;
        int action;
        bool enabledAfter;
        bool timerAfter;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int pending;
    };
    const Case cases[] = {
        {"before the first activation, skin-all only switches on", {{0, 1, true, false}}, 1},
        {"before the first activation, unskin only switches off", {{0, 1, true, false}, {0, 2, false, false}}, 2},
        {"before the first activation, a refresh is only recorded", {{0, 3, false, false}}, 3},
        {"after it, the timer performs the last request", {{1, 3, false, true}, {1, 1, false, true}}, 1},
        {"a purge after a skin-all replaces it", {{1, 1, false, true}, {1, 6, false, true}}, 6},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // Enabled and the timer are reset for each case, but the component and the manager are
        // shared by all cases.
        m.Enabled = false;
        m.Timer().SetEnabled(false);
        for (const Step& s : c.steps) {
            m.Started = s.started;
            m.ScheduleAction(s.action, skin::kActionDelay);
            CHECK(m.Enabled == s.enabledAfter);
            CHECK(m.Timer().Enabled() == s.timerAfter);
            CHECK(m.Timer().Interval() == skin::kActionDelay);
        }
        CHECK(m.PendingAction == c.pending);
    }
}

// With the pending component cleared, DoAction does not enable skinning, and the timer keeps
// running.
TEST_CASE("skin manager: an action with no component pending does nothing") {
    NoManager clean;
    auto data = LoadedData();
    TSkinManage& m = *skin::SkinManager();
    m.Started = 1;
    m.ScheduleAction(skin::saSkinAll, skin::kActionDelay);
    m.PendingSkinData = nullptr;
    m.DoAction();
    CHECK_FALSE(m.Enabled);
    CHECK(m.Timer().Enabled());
}

// The OnSkinChanged handler runs inside DoAction and asks to deactivate. That request becomes the
// pending unskin with the timer on; it is not performed at once.
TEST_CASE("skin manager: a switch asked for while an action runs is kept for the next tick") {
    NoManager clean;
    auto data = LoadedData();
    data->SetSkinFile(TestSkinPath("mxskin20.skn"));
    TSkinManage& m = *skin::SkinManager();
    m.Started = 1;
    int changes = 0;
    data->OnSkinChanged = [&](ui::TObject*) {
        if (++changes == 1) data->SetActive(false);
    };
    data->SetActive(true);
    m.DoAction();
    CHECK(m.Enabled);
    CHECK(changes == 1);
    CHECK(m.PendingSkinData == data.get());
    CHECK(m.PendingAction == skin::saUnskin);
    CHECK(m.Timer().Enabled());
    // The second tick performs the kept unskin, which disables the manager and clears the pending
    // component.
    m.DoAction();
    CHECK_FALSE(m.Enabled);
    CHECK(m.PendingSkinData == nullptr);
}
