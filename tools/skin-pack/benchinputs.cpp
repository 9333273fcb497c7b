#include "benchinputs.h"

#include <array>
#include <random>
#include <string>

#include "container.h"

namespace skinpack {

namespace {

// Rows of 1024 pixels in tiles of 64 × 64: flat colours, smooth gradients, and gradients with
// a little noise, as in the pictures of a skin.
Bytes PictureLike(size_t size, std::mt19937& rng) {
    constexpr int kWidth = 1024, kTile = 64;
    Bytes out;
    out.reserve(size);
    for (int y = 0; out.size() < size; ++y)
        for (int x = 0; x < kWidth && out.size() < size; ++x) {
            const int tile = (x / kTile + y / kTile * 3) % 3;
            for (int channel = 0; channel < 3; ++channel) {
                const int flat = (x / kTile * 37 + y / kTile * 91 + channel * 53) & 0xFF;
                const int gradient = (x * (channel + 1) + y * 2) / 8;
                const int noise = tile == 2 ? int(rng() % 5) - 2 : 0;
                out.push_back(uint8_t((tile == 0 ? flat : gradient + noise) & 0xFF));
            }
        }
    return out;
}

// Lines of an ini description: keys and values drawn from a few dozen words.
Bytes Redundant(size_t size, std::mt19937& rng) {
    static const std::array<const char*, 24> kWords = {
        "Title",  "Button", "Close",  "Caption", "Border", "Left",  "Right",  "Top",
        "Bottom", "Color",  "Font",   "Height",  "Width",  "Frame", "Normal", "Down",
        "Hot",    "Bitmap", "Active", "Menu",    "Scroll", "Check", "Radio",  "Tab"};
    std::string text;
    text.reserve(size + 100);
    for (int section = 0; text.size() < size; ++section) {
        text.append("[").append(kWords[size_t(section) % kWords.size()]);
        text.append(std::to_string(section)).append("]\r\n");
        for (int line = int(rng() % 12); line >= 0; --line) {
            // One draw a statement: the order of the draws is the order of the words.
            text += kWords[rng() % kWords.size()];
            text += kWords[rng() % kWords.size()];
            text.append("=").append(std::to_string(rng() % 256)).append(",");
            text += kWords[rng() % kWords.size()];
            text += ".bmp\r\n";
        }
    }
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

Bytes Random(size_t size, std::mt19937& rng) {
    Bytes out(size);
    for (uint8_t& b : out) b = uint8_t(rng() >> 24);
    return out;
}

}  // namespace

void WriteBenchInputs(const std::filesystem::path& folder, int megabytes) {
    const size_t size = size_t(megabytes) << 20;
    std::mt19937 rng(2001);
    WriteFile(folder / "picture.lzh", TLZHEncoder::Encode(PictureLike(size, rng)));
    WriteFile(folder / "redundant.lzh", TLZHEncoder::Encode(Redundant(size, rng)));
    WriteFile(folder / "random.lzh", TLZHEncoder::Encode(Random(size, rng)));
}

}  // namespace skinpack
