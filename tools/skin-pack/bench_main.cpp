// skin-bench.exe FILE.skn [ROUNDS]: the decoder's speed as the programs run it, under Wine.
#include <cstdio>
#include <cstdlib>

#include "bench.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: skin-bench FILE.skn [ROUNDS]\n");
        return 2;
    }
    return skinpack::BenchDecoder(argv[1], argc > 2 ? std::atoi(argv[2]) : 3);
}
