// Which window each name opens: the one table that wires the subsystems' windows into the main
// window's menus and toolbar.
#pragma once

namespace kestrel {

// Installs the maker of every built window under its window name in the main window's table of
// windows (names not installed open a stand-in); calling it again changes nothing.
void RegisterWindows();

}  // namespace kestrel
