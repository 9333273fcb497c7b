// The decoder benchmark's inputs: three kinds of data a skin may hold, packed as raw streams.
#pragma once

#include <filesystem>

namespace skinpack {

// Writes picture.lzh (24-bit pixels: flat areas, gradients and noisy gradients), redundant.lzh
// (ini-like text from a small vocabulary) and random.lzh, each megabytes MiB unpacked, into
// folder. The same megabytes give the same files on every machine.
void WriteBenchInputs(const std::filesystem::path& folder, int megabytes);

}  // namespace skinpack
