// The seat tables: one entry per seat of the grid, found by the text they hold.
#pragma once

#include <array>

#include "ui/classes.h"

namespace console {

constexpr int kSeatTableSize = 255;
using TSeatTable = std::array<ui::String, kSeatTableSize>;

// The index of the first entry equal to the text, byte for byte, or -1.
int IndexOfText(const TSeatTable& table, const ui::String& text);

}  // namespace console
