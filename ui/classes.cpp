/*
 * Implements the run-time class tree, text properties, component ownership, streams and string
 * lists. Class lookups and property lookups both walk ClassInfo nodes from the object's own class
 * up through Parent to TObject, whose null parent ends each walk. Components keep two lists: the
 * components they own, freed when they go, and a two-way list of components to notify when either
 * is destroyed. File and memory streams share Size, ReadBuffer and WriteBuffer through the virtual
 * Read, Write and Seek, and TStringList loads and saves whole files through TFileStream.
 */
#include "classes.h"

#include <algorithm>
#include <cstring>

#include "sysutils.h"

namespace ui {

const ClassInfo& TObject::StaticClass() {
    static const ClassInfo info{"TObject", nullptr, {}};
    return info;
}

// The walk starts at the object's own class, so a class inherits from itself; names compare
// case-insensitively.
bool TObject::InheritsFrom(const String& className) const {
    for (const ClassInfo* c = &Class(); c; c = c->Parent)
        if (SameText(c->Name, className)) return true;
    return false;
}

// The most derived class is searched first, so a property it declares hides one of the same name
// further up.
const PropInfo* TObject::FindProp(const String& name) const {
    for (const ClassInfo* c = &Class(); c; c = c->Parent)
        for (const PropInfo& p : c->Props)
            if (SameText(p.Name, name)) return &p;
    return nullptr;
}

std::optional<String> TObject::GetPropText(const String& name) const {
    const PropInfo* p = FindProp(name);
    // An unknown property and one without a getter both give no value.
    if (!p || !p->Get) return std::nullopt;
    return p->Get(*this);
}

bool TObject::SetPropText(const String& name, const String& value) {
    const PropInfo* p = FindProp(name);
    if (!p || !p->Set) return false;
    p->Set(*this, value);
    return true;
}

PropInfo MakeIntProp(const char* name, std::function<int(const TObject&)> get,
                     std::function<void(TObject&, int)> set) {
    // Text is trimmed before conversion, so " 12 " sets 12.
    return {name, [get](const TObject& o) { return IntToStr(get(o)); },
            [set](TObject& o, const String& v) { set(o, StrToInt(Trim(v))); }};
}

PropInfo MakeBoolProp(const char* name, std::function<bool(const TObject&)> get,
                      std::function<void(TObject&, bool)> set) {
    return {name, [get](const TObject& o) { return String(get(o) ? "True" : "False"); },
            [set](TObject& o, const String& v) {
                // "true", "TRUE" and "1" all set true; any other text, such as "yes", throws
                // EConvertError.
                if (SameText(v, "True") || v == "1") set(o, true);
                else if (SameText(v, "False") || v == "0") set(o, false);
                else throw EConvertError("'" + v + "' is not a valid boolean value");
            }};
}

UI_DEFINE_CLASS(TPersistent, TObject::StaticClass())
UI_DEFINE_CLASS(TComponent, TPersistent::StaticClass(),
                PropStr<TComponent>("Name", &TComponent::Name, &TComponent::SetName),
                PropInt<TComponent>("Tag", &TComponent::Tag, &TComponent::SetTag))

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Set first, so Destroying() is true while the notified components and the owned ones run
    // their code.
    state_ |= csDestroying;
    // Those that refer to us must forget us before we go.
    auto notifies = freeNotifies_;
    for (TComponent* c : notifies) {
        c->Notification(this, true);
        auto& back = c->freeNotifies_;
        // Our entry is removed from the other side even when an override of Notification skips the
        // base one.
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
    }
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        // Cleared before the delete, so the child's destructor does not call RemoveComponent on
        // this owner.
        c->owner_ = nullptr;
        delete c;
    }
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* c) {
    // Detaches from the old owner first, so a component sits in one list only; inserting into the
    // same owner again moves it to the end without a duplicate.
    if (c->owner_) c->owner_->RemoveComponent(c);
    c->owner_ = this;
    components_.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it == components_.end()) return;
    components_.erase(it);
    c->owner_ = nullptr;
    // Lets the owner drop any free-notification link to the removed component.
    Notification(c, true);
}

TComponent* TComponent::FindComponent(const String& name) const {
    for (TComponent* c : components_)
        if (SameText(c->Name(), name)) return c;
    return nullptr;
}

void TComponent::Notification(TComponent* component, bool removing) {
    // The base reacts only to removals, dropping the component from its notify list.
    if (!removing) return;
    auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), component);
    if (it != freeNotifies_.end()) freeNotifies_.erase(it);
}

void TComponent::FreeNotification(TComponent* other) {
    // Null and self are ignored; the link is made in both directions without duplicates, so
    // whichever of the pair dies first tells the other.
    if (!other || other == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
        freeNotifies_.push_back(other);
    if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) ==
        other->freeNotifies_.end())
        other->freeNotifies_.push_back(this);
}

TComponent* FindComponentDeep(const TComponent* root, const String& name) {
    if (!root) return nullptr;
    // Depth first: a child is checked, then its whole subtree, before the next sibling, so a
    // grandchild of the first child can win over the second child of the same name.
    for (TComponent* c : root->Components()) {
        if (SameText(c->Name(), name)) return c;
        if (TComponent* d = FindComponentDeep(c, name)) return d;
    }
    return nullptr;
}

int64_t TStream::Size() {
    int64_t pos = Seek(0, FILE_CURRENT);
    int64_t end = Seek(0, FILE_END);
    // The position is restored, so Size does not move the stream; it returns the end offset.
    Seek(pos, FILE_BEGIN);
    return end;
}

void TStream::ReadBuffer(void* buffer, int count) {
    // Zero or negative counts do nothing; a short read throws rather than returning the partial
    // count.
    if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int count) {
    if (count > 0 && Write(buffer, count) != count) throw Exception("Stream write error");
}

TFileStream::TFileStream(const String& fileName, unsigned mode) {
    if (mode == fmCreate) {
        // Creates the file or truncates an existing one; others may only read it while it is open.
        handle_ = CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            throw EFCreateError("Cannot create file \"" + fileName + "\"");
        return;
    }
    static const DWORD access[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // Without fmShareDenyWrite others may both read and write the file.
    if (mode & fmShareDenyWrite) share = FILE_SHARE_READ;
    handle_ = CreateFileA(fileName.c_str(), access[mode & 3], share, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        throw EFOpenError("Cannot open file \"" + fileName + "\"");
}

TFileStream::~TFileStream() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

int TFileStream::Read(void* buffer, int count) {
    DWORD n = 0;
    // A failed read returns 0, the same as the end of the file.
    if (count <= 0 || !ReadFile(handle_, buffer, DWORD(count), &n, nullptr)) return 0;
    return int(n);
}

int TFileStream::Write(const void* buffer, int count) {
    DWORD n = 0;
    if (count <= 0 || !WriteFile(handle_, buffer, DWORD(count), &n, nullptr)) return 0;
    return int(n);
}

int64_t TFileStream::Seek(int64_t offset, int origin) {
    LARGE_INTEGER d, r;
    d.QuadPart = offset;
    if (!SetFilePointerEx(handle_, d, &r, DWORD(origin))) return -1;
    return r.QuadPart;
}

int TMemoryStream::Read(void* buffer, int count) {
    // A position at or past the end reads nothing.
    if (count <= 0 || pos_ >= data_.size()) return 0;
    size_t n = std::min(size_t(count), data_.size() - pos_);
    memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return int(n);
}

int TMemoryStream::Write(const void* buffer, int count) {
    if (count <= 0) return 0;
    // Writing past the end grows the data and zero-fills any gap: with 4 bytes and position 6,
    // writing 2 bytes leaves 8 bytes, of which bytes 4 and 5 are zero.
    if (pos_ + count > data_.size()) data_.resize(pos_ + count);
    memcpy(data_.data() + pos_, buffer, count);
    pos_ += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, int origin) {
    int64_t base = origin == FILE_BEGIN ? 0 : origin == FILE_CURRENT ? int64_t(pos_) : int64_t(data_.size());
    int64_t p = base + offset;
    // Seeking past the end is allowed; a negative target leaves the position unchanged and returns
    // -1.
    if (p < 0) return -1;
    pos_ = size_t(p);
    return p;
}

int TStringList::Add(const String& s) {
    items_.push_back(s);
    return Count() - 1;
}

void TStringList::Insert(int index, const String& s) { items_.insert(items_.begin() + index, s); }

void TStringList::Delete(int index) { items_.erase(items_.begin() + index); }

int TStringList::IndexOf(const String& s) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[i], s)) return i;
    return -1;
}

String TStringList::Text() const {
    String t;
    // The last line ends with CR LF too; an empty list gives an empty string.
    for (const String& s : items_) t += s + "\r\n";
    return t;
}

void TStringList::SetText(const String& text) {
    items_.clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t e = text.find_first_of("\r\n", i);
        if (e == String::npos) {
            items_.push_back(text.substr(i));
            break;
        }
        items_.push_back(text.substr(i, e - i));
        // CR LF counts as one break, a lone CR or LF as one each; "a\r\nb\nc" gives a, b, c,
        // "a\r\n" gives just a, and "\n\n" gives two empty lines.
        i = e + ((text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ? 2 : 1);
    }
}

void TStringList::LoadFromFile(const String& fileName) {
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    // The whole file is read in one piece; an empty file reads nothing and gives an empty list.
    String text(size_t(f.Size()), '\0');
    f.ReadBuffer(text.data(), int(text.size()));
    SetText(text);
}

void TStringList::SaveToFile(const String& fileName) const {
    // fmCreate truncates an existing file before the lines are written.
    TFileStream f(fileName, fmCreate);
    String t = Text();
    f.WriteBuffer(t.data(), int(t.size()));
}

}  // namespace ui
