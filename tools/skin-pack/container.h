// Writing skin archives: the container of one ini and its bitmaps, packed with LZHUF.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lzhencode.h"
#include "skinread.h"

namespace skinpack {

struct TSkinMember {
    std::string Name;
    Bytes Data;
};

// Version, name-table length, two reserved zeros, the names each ended by CR LF, the member
// sizes, then the members' bytes.
Bytes WriteContainer(const std::vector<TSkinMember>& members, int32_t version = skin::kSkinVersion);
Bytes PackSkin(const std::vector<TSkinMember>& members, int32_t version = skin::kSkinVersion);

// The files of a skin folder as members: the ini first, then the others by name.
std::vector<TSkinMember> ReadSkinFolder(const std::filesystem::path& folder);

Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const Bytes& data);

}  // namespace skinpack
