// Times the skin engine's decoder beside the reference decoder and prints both speeds.
#pragma once

#include <string>
#include <vector>

namespace skinpack {

// Decodes each raw stream (4-byte size, then LZHUF) rounds times with each decoder and prints,
// a line a stream, the best MB/s of the reference, of the engine, and their ratio. 0 when both
// decoders gave the same bytes for every stream, 1 otherwise.
int BenchDecoder(const std::vector<std::string>& paths, int rounds);

}  // namespace skinpack
