// Skins the unit tests load whole, made where a plain folder cannot hold them.
#pragma once

#include <filesystem>

namespace skinpack {

void WriteTestSkins(const std::filesystem::path& folder);

}  // namespace skinpack
