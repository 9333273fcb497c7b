#include "bench.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "skin/skinread.h"

namespace skinpack {

int BenchDecoder(const std::string& path, int rounds) {
    std::ifstream in(path, std::ios::binary);
    const skin::Bytes source(std::istreambuf_iterator<char>(in), {});
    if (source.empty()) {
        std::fprintf(stderr, "bench: cannot read %s\n", path.c_str());
        return 1;
    }
    skin::Bytes unpacked;
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        // Processor time: <chrono> does not build with the programs' GBK execution charset.
        const std::clock_t start = std::clock();
        skin::TSkinReader::UnpackStream(source, unpacked);
        skin::TSkinReader reader;
        if (!reader.ReadContainer(unpacked)) {
            std::fprintf(stderr, "bench: %s: %s\n", path.c_str(), reader.LastError().c_str());
            return 1;
        }
        best = std::min(best, double(std::clock() - start) / CLOCKS_PER_SEC);
    }
    std::printf("%zu packed bytes -> %zu unpacked bytes, best of %d: %.3f s, %.1f MB/s\n",
                source.size(), unpacked.size(), rounds, best, double(unpacked.size()) / best / 1e6);
    return 0;
}

}  // namespace skinpack
