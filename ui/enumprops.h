// Published properties of enumerated types, read and written by their value names
// ("cbChecked", "trVertical"), the way a form file or the skin engine names them.
#pragma once

#include <initializer_list>
#include <vector>

#include "classes.h"
#include "sysutils.h"

namespace ui {

// The names of an enumeration's values, in the order of their numbers from 0.
class EnumNames {
public:
    EnumNames(std::initializer_list<const char*> names) : names_(names) {}
    String NameOf(int value) const {
        return value >= 0 && value < int(names_.size()) ? names_[value] : IntToStr(value);
    }
    // The value of a name, compared without case; throws EConvertError for an unknown one.
    int ValueOf(const String& name) const {
        for (size_t i = 0; i < names_.size(); ++i)
            if (SameText(names_[i], name)) return int(i);
        throw EConvertError("'" + name + "' is not a valid enumerated value");
    }

private:
    std::vector<const char*> names_;
};

// The names of TAlignment, which several controls publish.
inline const EnumNames& AlignmentNames() {
    static const EnumNames names{"taLeftJustify", "taRightJustify", "taCenter"};
    return names;
}

template <class T, class E>
PropInfo PropEnum(const char* name, const EnumNames& names, E (T::*get)() const, void (T::*set)(E)) {
    return {name, [names, get](const TObject& o) { return names.NameOf(int((static_cast<const T&>(o).*get)())); },
            [names, set](TObject& o, const String& v) { (static_cast<T&>(o).*set)(E(names.ValueOf(Trim(v)))); }};
}

// A property that can be read only: setting it by name is refused.
template <class T>
PropInfo PropIntReadOnly(const char* name, int (T::*get)() const) {
    return {name, [get](const TObject& o) { return IntToStr((static_cast<const T&>(o).*get)()); }, nullptr};
}

}  // namespace ui
