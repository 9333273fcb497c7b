/*
 * Builds uncompressed skin containers and packs them with TLZHEncoder. WriteContainer lays out the
 * header, then the CR LF-separated name table, then every member's size, then the member data in
 * the same order. ReadSkinFolder turns a folder into members with the ini first, which is the
 * order the container is written in. ReadFile and WriteFile do raw binary I/O and throw
 * std::runtime_error when the stream fails.
 */
#include "container.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace skinpack {

namespace {

void PutInt32(Bytes& out, int32_t v) {
    // Little-endian, low byte first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

bool IsIni(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // Lower-casing makes ".INI" count as an ini too.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    return ext == ".ini";
}

}  // namespace

Bytes WriteContainer(const std::vector<TSkinMember>& members, int32_t version) {
    std::string names;
    // The name-table length counts the CR LF after each name, so "a.ini" and "b.bmp" give 14.
    for (const TSkinMember& m : members) names += m.Name + "\r\n";
    Bytes out;
    PutInt32(out, version);
    PutInt32(out, int32_t(names.size()));
    PutInt32(out, 0);
    PutInt32(out, 0);
    out.insert(out.end(), names.begin(), names.end());
    // All sizes come before any data, so a member's offset is the sum of the sizes before it.
    for (const TSkinMember& m : members) PutInt32(out, int32_t(m.Data.size()));
    for (const TSkinMember& m : members) out.insert(out.end(), m.Data.begin(), m.Data.end());
    return out;
}

Bytes PackSkin(const std::vector<TSkinMember>& members, int32_t version) {
    return TLZHEncoder::Encode(WriteContainer(members, version));
}

std::vector<TSkinMember> ReadSkinFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        // Ini files sort ahead of all others; within each group, files sort by file name.
        if (IsIni(a) != IsIni(b)) return IsIni(a);
        return a.filename() < b.filename();
    });
    // After the sort, an ini exists only if the first file is one.
    if (files.empty() || !IsIni(files.front()))
        throw std::runtime_error(folder.string() + " holds no .ini description");
    std::vector<TSkinMember> members;
    for (const auto& f : files) members.push_back({f.filename().string(), ReadFile(f)});
    return members;
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const Bytes& data) {
    // Creates any missing parent folders so the write can open the file.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // The check after write covers both a failed open and a failed write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace skinpack
