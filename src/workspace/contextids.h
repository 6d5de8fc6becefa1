// The help hook: the help file "KESTREL.HLP" of the program's folder, its contents shown on
// request in the help viewer, and the viewer closed when the main window closes.
#pragma once

#include <QWidget>
#include <string>
#include <string_view>

namespace kestrel {

// The help file of a program folder: the folder, one separator and "KESTREL.HLP"; a folder
// that already ends in a separator gets none added.
std::string HelpFilePath(std::string_view folder);

// Keeps the main window for the help calls and sets the help file from the program's folder;
// from then on F1 in any window of the program shows the help contents.
void InitHelp(QWidget* window);

// The help file in force (set by InitHelp).
const std::string& HelpFile();

// Shows the contents of the help file in the help viewer; a missing or unreadable file is
// reported by a message and nothing is opened.
void ShowHelpContents();

// Closes the help viewer, if open.
void QuitHelp();

}  // namespace kestrel
