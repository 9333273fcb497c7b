// Object model of the class library: run-time class names, published properties by name,
// components that own components, string lists and file streams.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

using String = std::string;  // 8-bit text in the ANSI code page (GBK)

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};
class EReadError : public Exception {
public:
    using Exception::Exception;
};

class TObject;

// A published property read and written as text, the way a form file or the skin engine sets it.
struct PropInfo {
    const char* Name;
    std::function<String(const TObject&)> Get;
    std::function<void(TObject&, const String&)> Set;
};

// One node of the run-time class tree. Nodes may name classes that have no C++ class of their
// own (TCustomMemo between TRichEdit and TCustomEdit), so that InheritsFrom answers as callers
// expect of the customary tree.
struct ClassInfo {
    const char* Name;
    const ClassInfo* Parent;
    std::vector<PropInfo> Props;
};

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static const ClassInfo& StaticClass();
    virtual const ClassInfo& Class() const { return StaticClass(); }
    String ClassName() const { return Class().Name; }
    bool InheritsFrom(const String& className) const;

    const PropInfo* FindProp(const String& name) const;  // case-insensitive
    std::optional<String> GetPropText(const String& name) const;
    bool SetPropText(const String& name, const String& value);
};

// Declares the run-time class of a class; define it with UI_DEFINE_CLASS in the source file.
#define UI_CLASS()                                      \
public:                                                 \
    static const ::ui::ClassInfo& StaticClass();        \
    const ::ui::ClassInfo& Class() const override { return StaticClass(); }

#define UI_DEFINE_CLASS(Cls, ParentInfo, ...)                          \
    const ::ui::ClassInfo& Cls::StaticClass() {                        \
        static const ::ui::ClassInfo info{#Cls, &(ParentInfo), {__VA_ARGS__}}; \
        return info;                                                   \
    }

// Property helpers for UI_DEFINE_CLASS lists.
template <class T>
PropInfo PropStr(const char* name, String (T::*get)() const, void (T::*set)(const String&)) {
    return {name, [get](const TObject& o) { return (static_cast<const T&>(o).*get)(); },
            [set](TObject& o, const String& v) { (static_cast<T&>(o).*set)(v); }};
}
PropInfo MakeIntProp(const char* name, std::function<int(const TObject&)> get,
                     std::function<void(TObject&, int)> set);
PropInfo MakeBoolProp(const char* name, std::function<bool(const TObject&)> get,
                      std::function<void(TObject&, bool)> set);
template <class T>
PropInfo PropInt(const char* name, int (T::*get)() const, void (T::*set)(int)) {
    return MakeIntProp(name, [get](const TObject& o) { return (static_cast<const T&>(o).*get)(); },
                       [set](TObject& o, int v) { (static_cast<T&>(o).*set)(v); });
}
template <class T>
PropInfo PropBool(const char* name, bool (T::*get)() const, void (T::*set)(bool)) {
    return MakeBoolProp(name, [get](const TObject& o) { return (static_cast<const T&>(o).*get)(); },
                        [set](TObject& o, bool v) { (static_cast<T&>(o).*set)(v); });
}

using TNotifyEvent = std::function<void(TObject* sender)>;

class TPersistent : public TObject {
    UI_CLASS()
};

enum ComponentStateFlag : unsigned { csLoading = 1, csDesigning = 2, csDestroying = 4 };

// Components own components: an owner frees what it owns when it goes.
class TComponent : public TPersistent {
    UI_CLASS()
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* FindComponent(const String& name) const;  // direct children, case-insensitive

    String Name() const { return name_; }
    void SetName(const String& name) { name_ = name; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    unsigned ComponentState() const { return state_; }
    bool Designing() const { return state_ & csDesigning; }
    bool Destroying() const { return state_ & csDestroying; }

    // Called once a form builder has set every property of the component.
    virtual void Loaded() { state_ &= ~csLoading; }
    void BeginLoading() { state_ |= csLoading; }

    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);

protected:
    // Tells the component that a component it refers to is going away.
    virtual void Notification(TComponent* component, bool removing);
    void FreeNotification(TComponent* other);
    unsigned state_ = 0;

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    String name_;
    int tag_ = 0;
};

// Finds a component by name anywhere below root in the ownership tree.
TComponent* FindComponentDeep(const TComponent* root, const String& name);

class TStream : public TObject {
public:
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual int64_t Seek(int64_t offset, int origin) = 0;  // origin: FILE_BEGIN/CURRENT/END
    int64_t Position() { return Seek(0, FILE_CURRENT); }
    void SetPosition(int64_t p) { Seek(p, FILE_BEGIN); }
    int64_t Size();
    void ReadBuffer(void* buffer, int count);
    void WriteBuffer(const void* buffer, int count);
};

enum : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareDenyWrite = 0x0020,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFFFF,
};

class TFileStream : public TStream {
public:
    TFileStream(const String& fileName, unsigned mode);
    ~TFileStream() override;
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int64_t Seek(int64_t offset, int origin) override;
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class TMemoryStream : public TStream {
public:
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int64_t Seek(int64_t offset, int origin) override;
    const std::vector<uint8_t>& Data() const { return data_; }
    std::vector<uint8_t>& Data() { return data_; }
    void Clear() { data_.clear(); pos_ = 0; }

private:
    std::vector<uint8_t> data_;
    size_t pos_ = 0;
};

// Lines of 8-bit text; files are read with CR LF, LF or CR line ends and written with CR LF.
class TStringList : public TPersistent {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const String& operator[](int i) const { return items_.at(i); }
    String& operator[](int i) { return items_.at(i); }
    int Add(const String& s);
    void Insert(int index, const String& s);
    void Delete(int index);
    void Clear() { items_.clear(); }
    int IndexOf(const String& s) const;  // case-insensitive, as the class library compares
    String Text() const;                 // every line followed by CR LF
    void SetText(const String& text);
    void LoadFromFile(const String& fileName);  // throws EFOpenError
    void SaveToFile(const String& fileName) const;  // throws EFCreateError
    const std::vector<String>& Items() const { return items_; }

private:
    std::vector<String> items_;
};

}  // namespace ui
