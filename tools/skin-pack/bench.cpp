/*
 * Times two decoders on the same packed streams and checks that they agree. For each file,
 * BenchDecoder reads the bytes and runs reference::Unpack and skin::TSkinReader::UnpackStream
 * rounds times each through BestTime. It compares their outputs and prints one table row with both
 * speeds. The exit status is 1 if any stream is empty or decodes differently.
 */
#include "bench.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "reference_lzh.h"
#include "skin/skinread.h"

namespace skinpack {

namespace {

// The best of rounds, in seconds of processor time: <chrono> does not build with the
// programs' GBK execution charset.
template <class Decode>
double BestTime(int rounds, Decode decode) {
    // The huge start value lets the first round's time always replace it.
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const std::clock_t start = std::clock();
        decode();
        // std::clock counts processor time, so each round's time is the clock difference divided
        // by CLOCKS_PER_SEC.
        best = std::min(best, double(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}

std::string BaseName(const std::string& path) {
    // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
    // returned.
    return path.substr(path.find_last_of("/\\") + 1);
}

}  // namespace

int BenchDecoder(const std::vector<std::string>& paths, int rounds) {
    std::printf("%-16s %10s %10s %14s %14s %7s\n", "stream", "packed", "unpacked",
                "reference MB/s", "engine MB/s", "ratio");
    int status = 0;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        const skin::Bytes source(std::istreambuf_iterator<char>(in), {});
        skin::Bytes reference, engine;
        const double before = BestTime(rounds, [&] { reference = reference::Unpack(source); });
        const double after =
            BestTime(rounds, [&] { skin::TSkinReader::UnpackStream(source, engine); });
        // An empty or unreadable file counts as a failure even when both decoders agree.
        if (source.empty() || engine != reference) {
            std::fprintf(stderr, "bench: %s: the engine's output differs from the reference's\n",
                         path.c_str());
            status = 1;
        }
        // Speeds are in unpacked bytes: 4,000,000 bytes out in a best round of 0.02 s prints
        // 200.0. A ratio above 1 means the engine is faster.
        const double megabytes = double(engine.size()) / 1e6;
        std::printf("%-16s %10zu %10zu %14.1f %14.1f %6.2fx\n", BaseName(path).c_str(),
                    source.size(), engine.size(), megabytes / before, megabytes / after,
                    before / after);
    }
    return status;
}

}  // namespace skinpack
