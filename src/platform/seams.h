// Seams around the desktop facilities: message box, input box, file, font and colour dialogs,
// help viewer, clock, program folder and exit. The program installs the Qt forms; tests install scripted handlers.
//
// Text convention: every std::string of the program holds Latin-1 bytes (what the instrument
// files and listings hold); widgets convert with QString::fromLatin1 / toLatin1 at the boundary.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::platform {

inline constexpr const char* kProgramTitle = "Kestrel";

// Font dialog flags of the common dialog.
inline constexpr int cdlCFScreenFonts = 1, cdlCFPrinterFonts = 2, cdlCFBoth = 3, cdlCFEffects = 256;

// Message box buttons, icons and default buttons (added together), and answers.
inline constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3,
                     vbYesNo = 4, vbRetryCancel = 5;
inline constexpr int vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512;
inline constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6,
                     vbNo = 7;

struct MessageRequest {
  std::string prompt;
  int buttons = vbOKOnly;  // buttons + icon + default button
  std::string title;       // never empty: kProgramTitle unless the caller names another
};

struct InputRequest {
  std::string prompt;
  std::string title;
  std::string defaultText;
};

struct FileDialogRequest {
  bool save = false;
  std::string title;        // dialog title, may be empty
  std::string filter;       // VB filter string "Desc|*.a;*.b|Desc2|*.c"
  int filterIndex = 1;      // preselected filter, 1-based
  std::string fileName;     // proposed file name (may hold a folder)
  std::string initDir;      // initial folder
};

struct FileDialogAnswer {
  std::string fileName;     // absolute path chosen
  int filterIndex = 1;      // filter in force when the user accepted
};

// A font as the font dialog shows and returns it. Colours are VB colours &H00BBGGRR&.
struct FontChoice {
  std::string name = "MS Sans Serif";  // face name
  double size = 8.25;                  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  uint32_t color = 0;                  // text colour (offered only with effects)
  bool operator==(const FontChoice&) const = default;
};

struct FontDialogRequest {
  FontChoice initial;
  bool effects = false;  // offer underline, strike-out and colour
};

struct ColorDialogRequest {
  uint32_t color = 0;  // initial colour, &H00BBGGRR&
};

struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The handlers. Each has a headless default (see seams.cpp) until a GUI or a test installs one.
struct Seams {
  std::function<int(const MessageRequest&)> messageBox;
  // Returns nullopt when cancelled (the input box then yields "").
  std::function<std::optional<std::string>(const InputRequest&)> inputBox;
  // Returns nullopt when cancelled.
  std::function<std::optional<FileDialogAnswer>(const FileDialogRequest&)> fileDialog;
  // Returns nullopt when cancelled.
  std::function<std::optional<FontChoice>(const FontDialogRequest&)> fontDialog;
  // Returns nullopt when cancelled.
  std::function<std::optional<uint32_t>(const ColorDialogRequest&)> colorDialog;
  // Opens the contents of a help file in the help viewer; closes the viewer.
  std::function<void(const std::string& helpFile)> openHelp;
  std::function<void()> closeHelp;
  std::function<void(int code)> exitProgram;
  std::function<DateTime()> clock;
  std::function<std::string()> programFolder;
};

Seams& seams();

// Message box: an empty title shows kProgramTitle. Returns vbOK, vbYes, vbNo, ...
int MsgBox(std::string_view prompt, int buttons = vbOKOnly, std::string_view title = {});

// Input box: the typed text, or "" when cancelled.
std::string InputBox(std::string_view prompt, std::string_view title = {},
                     std::string_view defaultText = {});

// Shows the contents of the help file / closes the help viewer, through the help seam.
void OpenHelpFile(std::string_view helpFile);
void CloseHelp();

// Ends the program through the exit seam.
void ProgramExit(int code = 0);

DateTime Now();

// Folder of the program (where the help file, the calculator libraries and the external
// indexing program live), without a trailing separator.
std::string AppPath();

// Stateful open/save/font/colour dialog in the manner of the common dialog control: it keeps
// the last file name and folder, font and colour; a cancel returns "" (file) or false (font,
// colour) and keeps the values the dialog held before.
class CommonDialog {
 public:
  std::string Filter;
  int FilterIndex = 1;
  std::string FileName;
  std::string InitDir;
  std::string DialogTitle;

  // Font and colour of the font and colour dialogs; Color is also the font colour.
  std::string FontName = "MS Sans Serif";
  double FontSize = 8.25;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontUnderline = false;
  bool FontStrikethru = false;
  uint32_t Color = 0;
  // Font dialog flags: cdlCFEffects offers underline, strike-out and colour.
  int Flags = 0;

  std::string ShowOpen() { return show(false); }
  std::string ShowSave() { return show(true); }
  // True when the user chose; the font members then hold the choice.
  bool ShowFont();
  // True when the user chose; Color then holds it.
  bool ShowColor();

 private:
  std::string show(bool save);
};

}  // namespace kestrel::platform
