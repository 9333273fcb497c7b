// Times the skin engine's decoder on one archive and prints its speed.
#pragma once

#include <string>

namespace skinpack {

// Unpacks and reads the archive rounds times; 0 when it loaded, 1 otherwise.
int BenchDecoder(const std::string& path, int rounds);

}  // namespace skinpack
