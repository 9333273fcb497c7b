// The console's setting files in the program folder: config.cfg (three positional lines) and
// config.tmp (the screen broadcast program's port).
#pragma once

#include <optional>

#include "ui/classes.h"

namespace console {

struct ConsoleSettings {
    int BroadSocket = 9000;
    int Socket = 230;
    int Students = 50;
};

constexpr ConsoleSettings kDefaultSettings{};

enum class ConfigRead { Missing, Unreadable, NotNumbers, Ok };

// Reads config.cfg. The key texts are skipped by their length, never compared: whatever the
// first 12, 7 and 9 characters of the three lines hold, the rest is the value.
ConfigRead ReadConfigFile(const ui::String& path, ConsoleSettings& out);
bool WriteConfigFile(const ui::String& path, const ConsoleSettings& s);
bool WriteConfigTmp(const ui::String& path, int broadcastPort);

}  // namespace console
