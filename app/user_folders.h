// Creating the per-user settings folder. No toolkit: the toolkit's own
// folder functions report failures in a message box, and at start-up the
// user must see none.
#pragma once

#include <string>

namespace karvel::app {

// Makes sure folder exists, creating every missing level from the top
// down with mode 0700 (private to the user, as the XDG base-directory rules
// ask for the folders they name). Levels that exist are left as they are.
// True when folder is a folder afterwards.
bool MakeFolderWithParents(const std::string& folder);

} // namespace karvel::app
