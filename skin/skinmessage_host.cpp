// The host tools have no message box: the person running them reads standard error.
#include <cstdio>

#include "skinread.h"

namespace skin {

void ShowSkinMessage(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\r') c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace skin
