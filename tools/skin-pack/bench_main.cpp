// skin-bench.exe ROUNDS STREAM...: the decoder's speed as the programs run it, under Wine.
#include <cstdio>
#include <cstdlib>

#include "bench.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: skin-bench ROUNDS STREAM.lzh...\n");
        return 2;
    }
    return skinpack::BenchDecoder({argv + 2, argv + argc}, std::atoi(argv[1]));
}
