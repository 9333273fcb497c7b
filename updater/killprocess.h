// Stops the product's programs before their files are replaced.
#pragma once

#include "ui/classes.h"

namespace updater {

// When a file of that name lies in the current folder, terminates every process among the
// first 99 of the process list whose program file has that name (compared in upper case; the
// name is given in upper case), wherever it runs from. Failures go unreported.
void KillProcessByName(const ui::String& upperName);

}  // namespace updater
