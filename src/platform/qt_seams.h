// Qt forms behind the desktop seams: message box, input box, open/save file dialog with the
// classic filter strings, font dialog with colour, colour dialog and the help viewer.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>

#include "platform/seams.h"

namespace kestrel::platform {

// Installs the Qt implementations into seams() and the font substitutions of the Windows
// faces. Clock, exit and program folder keep their defaults. Called once at start-up.
void InstallQtSeams();

// The Qt forms themselves (each shows a modal window and waits).
// Object names for tests: "MsgBox", "InputBox", "CommonDialog" (file), "FontDialog" with the
// colour list "CmbColor", "ColorDialog", and the help viewer "frmHelp" with "HelpText".
int QtMessageBox(const MessageRequest& request);
std::optional<std::string> QtInputBox(const InputRequest& request);
std::optional<FileDialogAnswer> QtFileDialog(const FileDialogRequest& request);
std::optional<FontChoice> QtFontDialog(const FontDialogRequest& request);
std::optional<uint32_t> QtColorDialog(const ColorDialogRequest& request);
void QtOpenHelp(const std::string& helpFile);
void QtCloseHelp();
// The object name of the help viewer's window.
inline constexpr const char* kHelpWindowName = "frmHelp";

// Qt name filters of a classic filter string "Desc|*.a;*.b|Desc2|*.c": one entry a pair, the
// description kept as shown ("*.*" becomes "*", which also matches a file without an
// extension). The file dialog matches them ignoring case ("*.dat" shows SCAN.DAT). An odd
// trailing description without patterns matches every file; an empty filter gives no entries.
QStringList QtNameFilters(std::string_view vbFilter);

// Message texts with CR, LF or CR LF line breaks as Qt shows them ("\n").
QString MessageText(std::string_view latin1);

// A file name as the file system gives it (its own encoding, UTF-8 here) decoded for display,
// and the same as Latin-1 bytes for the program's message texts ("?" where Latin-1 has no
// character).
QString FileNameText(std::string_view fileName);
std::string FileNameLatin1(std::string_view fileName);

}  // namespace kestrel::platform
