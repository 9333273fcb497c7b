// The skin data component through which a program configures and switches its skin, and the
// skin store that carries whole skins inside a form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skindesc.h"
#include "skinread.h"
#include "ui/classes.h"
#include "ui/controls.h"
#include "ui/imglist.h"

namespace skin {

// What is skinned; member n is bit n of the stored set.
enum TSkinControlType : unsigned {
    xcMainMenu, xcPopupMenu, xcToolbar, xcControlbar, xcCombo, xcCheckBox, xcRadioButton,
    xcProgress, xcScrollbar, xcEdit, xcButton, xcBitBtn, xcSpeedButton, xcPanel, xcGroupBox,
    xcStatusBar, xcTab, xcSystemMenu, xcFastReport
};
using TSkinControlTypes = uint32_t;
constexpr TSkinControlTypes SkinSet(TSkinControlType t) { return 1u << t; }
constexpr TSkinControlTypes kAllButFastReport = (SkinSet(xcFastReport) - 1);

enum TSkinFormType : uint8_t { sfMainform = 0, sfOnlyThisForm = 1, sfDialog = 2 };

// The updater carries the engine's earlier release: the same code, with its few differences
// asked of this value (no Version property, an older default Skin3rd list, 8-bit text).
enum class TSkinRelease { Current, Earlier };

class TSkinData;
class TSkinStore;

using TOnFormSkin = std::function<void(ui::TObject* sender, const std::string& aName, bool& doSkin)>;
using TOnSkinControl =
    std::function<void(ui::TComponent* sender, TSkinData* skinData, ui::TControl* form,
                       ui::TControl* control, const std::string& controlClass,
                       ui::TComponent*& skinnedControl)>;

// The bytes of a skin archive as a form carries them: int32 size, then the bytes.
class TSkinStreamValue {
public:
    // False, leaving target empty, when the size field disagrees with the bytes after it.
    static bool Read(const Bytes& value, Bytes& target);
    static Bytes Write(const Bytes& skin);
};

class TSkinData : public ui::TComponent, public TSkinDescription {
public:
    explicit TSkinData(ui::TComponent* owner, TSkinRelease release = TSkinRelease::Current);
    ~TSkinData() override;

    static const ui::ClassInfo& StaticClass();
    static const ui::ClassInfo& EarlierClass();  // the earlier release has no Version
    const ui::ClassInfo& Class() const override;

    bool Active() const { return active_; }
    void SetActive(bool value);
    const std::string& SkinFile() const { return skinFile_; }
    void SetSkinFile(const std::string& value);
    const ui::TStringList& Skin3rd() const { return skin3rd_; }
    void SetSkin3rd(const ui::TStringList& lines);
    std::string SkinStore() const;
    void SetSkinStore(const std::string&) {}
    std::string Version() const { return "2.65.6.22"; }
    void SetVersion(const std::string&) {}
    TSkinRelease Release() const { return release_; }

    int DisableTag = 99;
    TSkinControlTypes SkinControls = kAllButFastReport;
    TSkinFormType SkinFormtype = sfMainform;
    bool MenuUpdate = true;
    TOnFormSkin OnFormSkin;
    ui::TNotifyEvent OnSkinChanged;
    TOnSkinControl OnSkinControl;

    bool Has(TSkinControlType t) const { return (SkinControls & SkinSet(t)) != 0; }

    void LoadFromStore(TSkinStore* store, int index);
    void ApplySkin();
    void Loaded() override;
    // The form-file value "SkinStream"; a value whose size field disagrees with its bytes
    // loads nothing.
    void ReadSkinStream(const Bytes& value);
    Bytes WriteSkinStream() const { return TSkinStreamValue::Write(SkinStream.Data()); }
    bool LoadSkin();
    void CheckFormSkin(const std::string& aName, bool& doSkin) const;
    void DoSkinChanged();

    ui::TMemoryStream SkinStream;
    ui::TBitmap DefaultIcon;
    uint8_t NCPaintEnabled = 1;
    ui::TImageList MenuImages;

private:
    void AddDefaultSkin3rd();
    bool Loading() const { return (ComponentState() & ui::csLoading) != 0; }

    TSkinRelease release_;
    bool active_ = false;
    std::string skinFile_;
    ui::TStringList skin3rd_;
};

class TSkinCollection;

class TSkinCollectionItem : public ui::TPersistent {
    UI_CLASS()
public:
    // Named "SkinItem" and the collection's ID for it.
    TSkinCollectionItem(TSkinCollection& collection, int id);

    const std::string& Name() const { return name_; }
    // Throws ui::Exception when another item of the collection has this name already.
    void SetName(const std::string& value);
    std::string SkinData() const { return "Load Skin"; }
    int DataSize() const { return int(stream_.Data().size()); }
    // Copies the name (unchecked) and the bytes; any other source is an invalid typecast.
    void Assign(const ui::TPersistent& source);

    // The form-file value "DataStream": the archive bytes alone.
    void ReadDataStream(const Bytes& value);
    Bytes WriteDataStream() const { return stream_.Data(); }
    ui::TMemoryStream& Stream() { return stream_; }

private:
    TSkinCollection& collection_;
    std::string name_;
    ui::TMemoryStream stream_;
};

class TSkinCollection {
public:
    explicit TSkinCollection(TSkinStore& owner) : owner_(owner) {}
    TSkinCollection(const TSkinCollection&) = delete;
    TSkinCollection& operator=(const TSkinCollection&) = delete;

    TSkinStore& Owner() const { return owner_; }
    int Count() const { return int(items_.size()); }
    // Throws ui::Exception for an index out of range.
    TSkinCollectionItem& Items(int index) const;
    TSkinCollectionItem& Add();
    void Delete(int index);
    void Assign(const TSkinCollection& source);

private:
    TSkinStore& owner_;
    std::vector<std::unique_ptr<TSkinCollectionItem>> items_;
    int nextId_ = 0;  // the collection's IDs are never given twice
};

class TSkinStore : public ui::TComponent {
    UI_CLASS()
public:
    explicit TSkinStore(ui::TComponent* owner) : ui::TComponent(owner), store_(*this) {}
    TSkinCollection& Store() { return store_; }
    void SetStore(const TSkinCollection* value) {
        if (value) store_.Assign(*value);
    }

private:
    TSkinCollection store_;
};

}  // namespace skin
