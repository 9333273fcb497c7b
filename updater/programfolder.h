// Names of the update list are paths below the program folder; one that leads out of it must
// neither be compared with a file nor be downloaded, or a list could overwrite any file.
#pragma once

#include "ui/classes.h"

namespace updater {

// False for an empty name, a rooted one ("\x", "/x"), one with a drive or a stream (":"), and
// one with a part made only of dots and blanks ("..", ". ." and the like, which the platform
// may shorten to ".."). A "\" that is the second byte of a double-byte character is no
// separator.
bool StaysInProgramFolder(const ui::String& name);

}  // namespace updater
