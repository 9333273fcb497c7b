/*
 * Splits the text into lines and then into sections of key and value pairs kept in file order,
 * with an index from each upper-cased section name to the first section of that name. A lookup
 * finds the section through the index and scans its keys in order with a case-blind compare, so
 * the first of equal keys wins. ReadInteger parses the text that ReadString finds.
 */
#include "skinini.h"

#include <cstdint>
#include <optional>

#include "ui/sysutils.h"

namespace skin {

namespace {

// Only a matching pair of double or single quotes is taken off: "'x'" gives x, while "'x" or a
// lone quote stays as it is.
std::string Unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// At most eight digits, so the value fits 32 bits; "FFFFFFFF" gives -1, and empty text or a
// non-hex digit gives no value.
std::optional<int> ParseHex(const std::string& digits) {
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    uint32_t v = 0;
    for (char c : digits) {
        const int d = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                               : -1;
        if (d < 0) return std::nullopt;
        v = (v << 4) | uint32_t(d);
    }
    return int(v);
}

// The class library's integer text: decimal with a sign, or hexadecimal after $ or 0x.
std::optional<int> ParseInteger(const std::string& s) {
    // "0x1F" gives 31; "-$10" parses 16 and negates it to -16, and "+$10" gives 16.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return ParseHex(s.substr(2));
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i < s.size() && s[i] == '$') {
        auto v = ParseHex(s.substr(i + 1));
        if (v && s[0] == '-') v = int(0u - uint32_t(*v));
        return v;
    }
    return ui::TryStrToInt(s);
}

}  // namespace

TSkinIni::TSkinIni(const std::string& text) {
    // Section 0 gets no index entry and ReadSections skips it, so keys above the first header
    // cannot be read.
    sections_.push_back({});  // lines before the first section header
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = ui::Trim(text.substr(at, end - at));
        at = end + 1;
        if (line.empty()) continue;
        // A header needs a leading [ and some ]. The last ] ends the name, so "[a]b]" names
        // section "a]b", and "[x" with no ] is stored as a key.
        const size_t close = line.rfind(']');
        if (line[0] == '[' && close != std::string::npos) {
            sections_.push_back({ui::Trim(line.substr(1, close - 1)), {}});
            index_.emplace(ui::UpperCase(sections_.back().Name), sections_.size() - 1);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            sections_.back().Keys.emplace_back(line, "");
        else
            sections_.back().Keys.emplace_back(ui::Trim(line.substr(0, eq)),
                                               Unquote(ui::Trim(line.substr(eq + 1))));
    }
}

std::vector<std::string> TSkinIni::ReadSections() const {
    std::vector<std::string> names;
    for (size_t i = 1; i < sections_.size(); ++i) names.push_back(sections_[i].Name);
    return names;
}

const std::string* TSkinIni::Find(const std::string& section, const std::string& key) const {
    const auto found = index_.find(ui::UpperCase(section));
    if (found == index_.end()) return nullptr;
    for (const auto& [name, value] : sections_[found->second].Keys)
        if (ui::SameText(name, key)) return &value;
    return nullptr;
}

std::string TSkinIni::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    const std::string* v = Find(section, key);
    return v ? *v : defaultValue;
}

int TSkinIni::ReadInteger(const std::string& section, const std::string& key,
                          int defaultValue) const {
    return ParseInteger(ReadString(section, key, "")).value_or(defaultValue);
}

}  // namespace skin
