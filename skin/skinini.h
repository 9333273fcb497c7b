// The skin's ini description, read from the archive member in memory with the rules of the
// platform's profile functions: section and key names without regard to case, the first of
// equal names wins, values trimmed and unquoted.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace skin {

class TSkinIni {
public:
    explicit TSkinIni(const std::string& text);

    std::vector<std::string> ReadSections() const;  // in file order
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // A value that is no whole decimal number (or $ or 0x hexadecimal) gives the default.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;

private:
    struct Section {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Keys;
    };
    const std::string* Find(const std::string& section, const std::string& key) const;
    std::vector<Section> sections_;
    // Upper-cased name to the first section of that name: a skin of many sections is read in
    // linear time, not quadratic.
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace skin
