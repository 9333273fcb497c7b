/*
 * Implements the skin data component, the encoding a form uses for its skin bytes, and the named
 * skin collection of a skin store. TSkinData holds the skin archive in SkinStream. SetSkinFile,
 * LoadFromStore and ReadSkinStream each fill it and parse it through TSkinDescription::LoadSkin.
 * ApplySkin, SetActive and Loaded then hand the component to the skin manager as PendingSkinData
 * and schedule a delayed action there. Loaded must run first at run time, because it creates the
 * manager and registers the component with it. The collection's items carry their own archive
 * bytes, and their names are kept unique within the collection.
 */
#include "skindata.h"

#include <algorithm>
#include <cstring>

#include "skinmanager.h"
#include "ui/forms.h"
#include "ui/graphics.h"
#include "ui/sysutils.h"

namespace skin {

namespace {

// One skinning kind shared by a group of class names; AddDefaultSkin3rd turns each name into its
// own "name=kind" line.
struct Skin3rdGroup {
    const char* kind;
    std::vector<const char*> names;
};

// Class names of other component sets and the kind of skinning each gets, in stored order;
// the duplicates are stored twice, as they always were.
const std::vector<Skin3rdGroup>& DefaultSkin3rd(TSkinRelease release) {
    static const std::vector<Skin3rdGroup> current = {
        {"Panel", {"TTBDock", "TTBToolbar"}},
        {"scrollbar", {"TImageEnMView", "TImageEnView"}},
        {"button", {"TRzButton"}},
        {"CheckGroup", {"TRzCheckGroup"}},
        {"Radiogroup", {"TRzRadioGroup"}},
        {"Radiobutton", {"TRzRadioButton"}},
        {"Checkbox", {"TRzCheckBox"}},
        {"Edit", {"TRzButtonEdit"}},
        {"Radiogroup", {"TRzDBRadioGroup"}},
        {"Radiobutton", {"TRzDBRadioButton"}},
        {"Checkbox", {"TRzDBCheckBox", "TDBCheckboxEh", "TDBCheckboxEh", "TLMDCHECKBOX",
                      "TLMDDBCHECKBOX"}},
        {"Radiobutton", {"TLMDRadiobutton"}},
        {"Panel", {"TLMDGROUPBOX", "TLMDSIMPLEPANEL", "TLMDDBCalendar", "TLMDButtonPanel",
                   "TLMDLMDCalculator", "TLMDHeaderPanel", "TLMDTechnicalLine", "TLMDLMDClock"}},
        {"trackbar", {"TLMDTrackbar"}},
        {"combobox", {"TLMDListCombobox", "TLMDCheckListCombobox", "TLMDHeaderListCombobox",
                      "TLMDImageCombobox", "TLMDColorCombobox", "TLMDFontCombobox",
                      "TLMDFontSizeCombobox", "TLMDFontSizeCombobox", "TLMDPrinterCombobox",
                      "TLMDDriveCombobox", "TLMDCalculatorComboBox", "TLMDTrackBarComboBox",
                      "TLMDCalendarComboBox"}},
        {"radiogroup", {"TLMDRADIOGROUP"}},
        {"CheckGroup", {"TLMDCheckGroup"}},
        {"radiogroup", {"TLMDDBRADIOGROUP"}},
        {"CheckGroup", {"TLMDDBCheckGroup"}},
        {"Edit", {"TLMDEDIT", "TLMDMASKEDIT", "TLMDBROWSEEDIT", "TLMDEXTSPINEDIT",
                  "TLMDCALENDAREDIT", "TLMDFILEOPENEDIT", "TLMDFILESAVEEDIT", "TLMDCOLOREDIT",
                  "TLMDDBEDIT", "TLMDDBMASKEDIT", "TLMDDBEXTSPINEDIT", "TLMDDBSPINEDIT",
                  "TLMDDBEDITDBLookup", "TLMDEDITDBLookup"}},
        {"Combobox", {"TDBLookupCombobox", "TWWDBCombobox", "TWWDBCombobox", "TWWDBLookupCombo",
                      "TWWKeyCombo", "TWWDBDateTimePicker"}},
        {"combobox", {"TWWTempKeyCombo"}},
        {"radiogroup", {"TWWRADIOGROUP"}},
        {"Edit", {"TWWDBEDIT"}},
        {"checkbox", {"TcxDBCheckBox"}},
        {"radiogroup", {"TcxDBRadioGroup", "TcxRadioGroup"}},
        {"checkbox", {"TcxCheckBox"}},
        {"Edit", {"TOVCPICTUREFIELD", "TOVCDBPICTUREFIELD", "TOVCSLIDEREDIT", "TOVCDBSLIDEREDIT",
                  "TOVCSIMPLEFIELD", "TOVCDBSIMPLEFIELD", "TO32DBFLEXEDIT", "TOVCNUMERICFIELD",
                  "TOVCDBNUMERICFIELD"}},
    };
    // Keeps every group of the current list except its last six, then appends three groups. One of
    // the appended groups repeats the first of the six that were dropped.
    static const std::vector<Skin3rdGroup> earlier = [] {
        std::vector<Skin3rdGroup> list(current.begin(), current.end() - 6);
        list.push_back({"radiogroup", {"TWWRADIOGROUP"}});
        list.push_back({"Combobox", {"TDXDBPICKEDIT", "TDXDBCALCEDIT", "TDXDBIMAGEEDIT",
                                     "TDXDBPOPUPEDIT", "TDXDBEXTLOOKUPEDIT", "TDXDBLOOKUPEDIT",
                                     "TDXDBDATEEDIT", "TDXDATEEDIT", "TDXPICKEDIT", "TDXPOPUPEDIT"}});
        list.push_back({"Edit", {"TDXDBCURRENCYEDIT", "TDXDBEDIT", "TDXDBMASKEDIT",
                                 "TDXDBHYPERLINKEDIT", "TDXEDIT", "TDXMASKEDIT"}});
        return list;
    }();
    return release == TSkinRelease::Current ? current : earlier;
}

// Builds the property table of both class infos. The bit set SkinControls and the enum
// SkinFormtype travel as plain ints. Only the current release gets Version, which is appended
// last.
std::vector<ui::PropInfo> SkinDataProps(bool withVersion) {
    std::vector<ui::PropInfo> props = {
        ui::PropBool<TSkinData>("Active", &TSkinData::Active, &TSkinData::SetActive),
        ui::MakeIntProp("DisableTag", [](const ui::TObject& o) { return static_cast<const TSkinData&>(o).DisableTag; },
                        [](ui::TObject& o, int v) { static_cast<TSkinData&>(o).DisableTag = v; }),
        ui::MakeIntProp("SkinControls", [](const ui::TObject& o) { return int(static_cast<const TSkinData&>(o).SkinControls); },
                        [](ui::TObject& o, int v) { static_cast<TSkinData&>(o).SkinControls = TSkinControlTypes(v); }),
        {"SkinFile", [](const ui::TObject& o) { return static_cast<const TSkinData&>(o).SkinFile(); },
         [](ui::TObject& o, const std::string& v) { static_cast<TSkinData&>(o).SetSkinFile(v); }},
        ui::PropStr<TSkinData>("SkinStore", &TSkinData::SkinStore, &TSkinData::SetSkinStore),
        ui::MakeIntProp("SkinFormtype", [](const ui::TObject& o) { return int(static_cast<const TSkinData&>(o).SkinFormtype); },
                        [](ui::TObject& o, int v) { static_cast<TSkinData&>(o).SkinFormtype = TSkinFormType(v); }),
        ui::MakeBoolProp("MenuUpdate", [](const ui::TObject& o) { return static_cast<const TSkinData&>(o).MenuUpdate; },
                         [](ui::TObject& o, bool v) { static_cast<TSkinData&>(o).MenuUpdate = v; }),
    };
    if (withVersion) props.push_back(ui::PropStr<TSkinData>("Version", &TSkinData::Version, &TSkinData::SetVersion));
    return props;
}

}  // namespace

// A worked example: a 6-byte value whose size field is 2 yields its last 2 bytes. A 4-byte value
// with size 0 is valid and yields nothing. A negative size, or any size that differs from the
// remaining byte count, returns false with target left empty.
bool TSkinStreamValue::Read(const Bytes& value, Bytes& target) {
    target.clear();
    if (value.size() < 4) return false;
    int32_t size;
    std::memcpy(&size, value.data(), 4);
    if (size <= 0) return size == 0 && value.size() == 4;
    if (size_t(size) != value.size() - 4) return false;
    target.assign(value.begin() + 4, value.end());
    return true;
}

// Stores the size least significant byte first. For example, 300 bytes give the prefix 2C 01 00
// 00, followed by the bytes themselves.
Bytes TSkinStreamValue::Write(const Bytes& skin) {
    Bytes value(4 + skin.size());
    const uint32_t size = uint32_t(skin.size());
    for (int i = 0; i < 4; ++i) value[size_t(i)] = uint8_t(size >> (8 * i));
    std::copy(skin.begin(), skin.end(), value.begin() + 4);
    return value;
}

// ---------------------------------------------------------------- TSkinData

const ui::ClassInfo& TSkinData::StaticClass() {
    // Both class infos carry the same class name and differ only in the Version property. Class()
    // picks between them by the instance's release.
    static const ui::ClassInfo info{"TSkinData", &ui::TComponent::StaticClass(), SkinDataProps(true)};
    return info;
}

const ui::ClassInfo& TSkinData::EarlierClass() {
    static const ui::ClassInfo info{"TSkinData", &ui::TComponent::StaticClass(), SkinDataProps(false)};
    return info;
}

const ui::ClassInfo& TSkinData::Class() const {
    return release_ == TSkinRelease::Current ? StaticClass() : EarlierClass();
}

// AddDefaultSkin3rd reads release_, which the initializer list has already set. The menu glyph
// bitmap is optional: if the resource does not load, MenuImages stays empty.
TSkinData::TSkinData(ui::TComponent* owner, TSkinRelease release)
    : ui::TComponent(owner), MenuImages(nullptr), release_(release) {
    AddDefaultSkin3rd();
    if (auto glyphs = ui::LoadResourceBitmap("FERLACMENU")) MenuImages.AddMasked(*glyphs, 0xFFFFFF);
}

// Unregisters from the manager so that the manager keeps no pointer to a destroyed component.
TSkinData::~TSkinData() {
    if (TSkinManage* manager = SkinManager()) manager->RemoveSkinData(this);
}

// For example, the first group adds the lines "TTBDock=Panel" and "TTBToolbar=Panel". A name
// listed twice in a group is added twice.
void TSkinData::AddDefaultSkin3rd() {
    for (const Skin3rdGroup& group : DefaultSkin3rd(release_))
        for (const char* name : group.names) skin3rd_.Add(std::string(name) + "=" + group.kind);
}

// Replaces the whole list, so the default lines are gone unless the caller's list repeats them.
void TSkinData::SetSkin3rd(const ui::TStringList& lines) {
    skin3rd_.Clear();
    for (const std::string& line : lines.Items()) skin3rd_.Add(line);
}

// Shows "(Good)" only at design time when bytes are stored. At run time it always shows "(none)".
std::string TSkinData::SkinStore() const {
    return Designing() && !SkinStream.Data().empty() ? "(Good)" : "(none)";
}

bool TSkinData::LoadSkin() { return TSkinDescription::LoadSkin(SkinStream); }

// The new value is stored before any early return. It therefore survives design time, loading and
// a missing manager, and Loaded acts on it later.
void TSkinData::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    if (Designing() || Loading()) return;
    TSkinManage* manager = SkinManager();
    // A component made in code before it was loaded has no manager to ask yet; loading it
    // later performs what Active says.
    if (!manager) return;
    // Both form types schedule nothing when turning on while SkinEmpty is 1, and turning off
    // always schedules saUnskin. sfOnlyThisForm names itself PendingSkinData even when nothing is
    // scheduled, while sfMainform does so only after scheduling. An sfDialog component only
    // records the value.
    switch (SkinFormtype) {
        case sfMainform:
            if (value && SkinEmpty == 1) return;
            manager->ScheduleAction(value ? saSkinAll : saUnskin, kActionDelay);
            manager->PendingSkinData = this;
            return;
        case sfOnlyThisForm:
            manager->PendingSkinData = this;
            if (value && SkinEmpty == 1) return;
            manager->ScheduleAction(value ? saSkinAll : saUnskin, kActionDelay);
            return;
        case sfDialog:
            return;
    }
}

// SkinEmpty is set to 1 before anything else, even when the file is missing and the old stream
// stays. At design time the stream is cleared only for a non-empty name, and nothing is loaded.
void TSkinData::SetSkinFile(const std::string& value) {
    SkinEmpty = 1;
    skinFile_ = value;
    if (Designing()) {
        if (!value.empty()) SkinStream.Clear();
        return;
    }
    if (!ui::FileExists(value)) return;
    SkinStream.Clear();
    ui::TFileStream file(value, ui::fmOpenRead | ui::fmShareDenyWrite);
    std::vector<uint8_t>& bytes = SkinStream.Data();
    bytes.resize(size_t(file.Size()));
    // ReadBuffer is skipped for an empty file, but LoadSkin and ApplySkin still run on the empty
    // stream.
    if (!bytes.empty()) file.ReadBuffer(bytes.data(), int(bytes.size()));
    LoadSkin();
    ApplySkin();
}

void TSkinData::LoadFromStore(TSkinStore* store, int index) {
    // A null store or an index past the end returns without change. A negative index reaches
    // Items, which throws ui::Exception.
    if (!store || index >= store->Store().Count()) return;
    SkinEmpty = 1;
    SkinStream.Clear();
    TSkinCollectionItem& item = store->Store().Items(index);
    item.Stream().SetPosition(0);
    SkinStream.Data() = item.Stream().Data();
    LoadSkin();
    ApplySkin();
}

// Does nothing while designing or loading. Without a manager it calls Loaded, which creates and
// registers one, before the manager is dereferenced. Stored system buttons are cleared before the
// delayed refresh is scheduled.
void TSkinData::ApplySkin() {
    if (Designing() || Loading()) return;
    if (!SkinManager()) Loaded();
    TSkinManage& manager = *SkinManager();
    manager.PendingSkinData = this;
    manager.ClearSysButtons();
    manager.ScheduleAction(saRefresh, kActionDelay);
}

void TSkinData::Loaded() {
    ui::TComponent::Loaded();
    if (Designing()) return;
    TSkinManage& manager = CreateSkinManager();
    manager.AddSkinData(this);
    // Single-form and dialog skins skin only their owner form's window, and only if the owner is a
    // form. They install no hook, and Active is not consulted on this path.
    if (SkinFormtype == sfOnlyThisForm || SkinFormtype == sfDialog) {
        manager.Enabled = true;
        manager.Started += 1;
        if (auto* form = dynamic_cast<ui::TCustomForm*>(Owner())) manager.SkinWindow(form->Handle());
        return;
    }
    manager.InstallHook();
    if (!active_) return;
    // An active main-form skin with SkinEmpty 1 is switched off rather than scheduled.
    if (SkinEmpty == 1) {
        active_ = false;
        return;
    }
    manager.PendingSkinData = this;
    manager.ScheduleAction(saSkinAll, kActionDelay);
}

void TSkinData::ReadSkinStream(const Bytes& value) {
    SkinStream.Clear();
    // A malformed or empty value leaves SkinStream empty. At design time the bytes are kept but
    // not parsed.
    if (!TSkinStreamValue::Read(value, SkinStream.Data()) || SkinStream.Data().empty()) return;
    if (!Designing()) LoadSkin();
}

// A handler, when one is set, replaces both built-in rules completely. Without one, the month
// calendar class is never skinned. Names starting with "Tfr" are skipped only when the
// xcFastReport bit is set, and the default SkinControls leaves that bit clear.
void TSkinData::CheckFormSkin(const std::string& aName, bool& doSkin) const {
    if (OnFormSkin) {
        OnFormSkin(const_cast<TSkinData*>(this), aName, doSkin);
        return;
    }
    if (aName == "SysMonthCal32")
        doSkin = false;
    else if (Has(xcFastReport) && aName.rfind("Tfr", 0) == 0)
        doSkin = false;
}

void TSkinData::DoSkinChanged() {
    if (OnSkinChanged) OnSkinChanged(this);
}

// ---------------------------------------------------------------- the store

UI_DEFINE_CLASS(TSkinCollectionItem, ui::TPersistent::StaticClass(),
                ui::PropInfo{"Name", [](const ui::TObject& o) { return static_cast<const TSkinCollectionItem&>(o).Name(); },
                             [](ui::TObject& o, const std::string& v) { static_cast<TSkinCollectionItem&>(o).SetName(v); }})
UI_DEFINE_CLASS(TSkinStore, ui::TComponent::StaticClass())

TSkinCollectionItem::TSkinCollectionItem(TSkinCollection& collection, int id)
    : collection_(collection), name_("SkinItem" + std::to_string(id)) {}

// An unchanged name returns before the check. A clash throws before name_ changes, so the old name
// stays.
void TSkinCollectionItem::SetName(const std::string& value) {
    if (value == name_) return;
    for (int i = 0; i < collection_.Count(); ++i) {
        const TSkinCollectionItem& other = collection_.Items(i);
        if (&other != this && other.Name() == value)
            throw ui::Exception("The name " + value + " is already used.");
    }
    name_ = value;
}

// Copies the name without the uniqueness check that SetName applies, so a copied name can
// duplicate another item's.
void TSkinCollectionItem::Assign(const ui::TPersistent& source) {
    const auto* item = dynamic_cast<const TSkinCollectionItem*>(&source);
    if (!item) throw ui::Exception("Invalid class typecast");
    name_ = item->name_;
    stream_.Data() = item->stream_.Data();
}

void TSkinCollectionItem::ReadDataStream(const Bytes& value) {
    stream_.Clear();
    stream_.Data() = value;
}

TSkinCollectionItem& TSkinCollection::Items(int index) const {
    if (index < 0 || index >= Count())
        throw ui::Exception("List index out of bounds (" + std::to_string(index) + ")");
    return *items_[size_t(index)];
}

TSkinCollectionItem& TSkinCollection::Add() {
    items_.push_back(std::make_unique<TSkinCollectionItem>(*this, nextId_++));
    return *items_.back();
}

void TSkinCollection::Delete(int index) {
    // Called only for its range check, which throws ui::Exception before the erase for an invalid
    // index.
    Items(index);
    items_.erase(items_.begin() + index);
}

void TSkinCollection::Assign(const TSkinCollection& source) {
    // Without this guard, clearing items_ would destroy the very items being copied. Each copy
    // gets a fresh ID from Add before Assign overwrites its name.
    if (&source == this) return;
    items_.clear();
    for (int i = 0; i < source.Count(); ++i) Add().Assign(source.Items(i));
}

}  // namespace skin
