// The text editor window that shows every listing, and the text-file load and save routines.
//
// The window is loaded on first use (Editor()), which makes the program's folder the current
// directory, and unloaded when it is closed; the next use loads a fresh one. Its text box holds
// the bytes of a Latin-1 text: line ends are kept as line breaks inside the box and written as
// CR LF; a typed character outside Latin-1 is written as "?".
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/seams.h"

class QAction;
class QMenu;
class QPlainTextEdit;

namespace kestrel {

// What a file dialog of the editor filters by.
inline constexpr const char* kEditorFileFilter =
    "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Data Files (*.dat)|*.dat";

class frmEditor : public QMainWindow {
  Q_OBJECT

 public:
  frmEditor();
  ~frmEditor() override;

  // The text box and the window's common dialog (the indexing window uses it as well).
  QPlainTextEdit* txtEdit = nullptr;
  platform::CommonDialog CMDialog1;

  // The text of txtEdit as Latin-1 bytes, line breaks as CR LF; characters outside Latin-1 as "?".
  std::string Text() const;
  // Replaces the whole text; CR LF, LF and CR all end a line. The box then shows no file.
  // It asks nothing: a producer asks MayDiscardEditorText() before it begins.
  void SetText(const std::string& latin1);
  // Appends CR LF and a line to the text, as producers that build a listing line by line do.
  void AppendLine(const std::string& latin1);

  std::string Caption() const;
  void SetCaption(const std::string& latin1);
  // "Text Editor: " and the file name, shown decoded from the file system's encoding.
  void SetFileCaption(const std::string& fileName);

  // Text typed into the box and not yet saved would be lost by closing the window or by
  // New or Open: asks whether to save it first. Yes writes a text that came whole from a file,
  // or was written to one, back to that file, and any other through Save As. False when the
  // user cancels, or the save did not happen; the window and its text then stay as they are.
  // Before a run that reads `runFile` and replaces the text by its listing, only the text of
  // that file is written back: any other typed text is a new input and gets its name in Save As.
  bool MayDiscardEdits(std::optional<std::string> runFile = std::nullopt);

  // Menu handlers, under the window's own names.
  void MnuFileItem_Click(int index);
  void mnuEdit_Click();  // the Edit menu opens: Cut and Copy follow the selection
  void mnuEditItem_Click(int index);
  void mnuColorsItem_Click(int index);
  void mnuSettingsItem_Click(int index);
  void mnuAbout_Click();

  // Menu items: object name the array's name ("mnuFileItem"), property "Index" the index.
  QAction* mnuFileItem[7] = {};
  QAction* mnuEditItem[3] = {};
  QAction* mnuColorsItem[2] = {};
  QAction* mnuSettingsItem[2] = {};
  QAction* mnuAbout = nullptr;
  QMenu* mnuEdit = nullptr;

  // The file that the box shows as it was on disk when it was read or written, so that the
  // same name is not read twice while the file is unchanged.
  struct ShownFile {
    std::string name;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    bool partial = false;   // the box holds only the start of the file
    bool standsIn = false;  // the box holds a text the file was not to be overwritten with
    // A typed change may be written back to the file: the file held the box's text before.
    bool SavesBack() const { return !partial && !standsIn; }
  };
  // Typing into the box marks its document modified; reading or writing the file clears it.
  std::optional<ShownFile> shownFile;
  void ForgetShownFile() { shownFile.reset(); }
  void RememberShownFile(const std::string& name);
  // True when the box shows the file `name` as it is on disk, under its caption, untyped in.
  bool ShowsUnchangedFile(const std::string& name) const;
  // True when the box shows the file `name` and has been typed into since it was read or written.
  bool ShowsChangedFile(const std::string& name) const;
  // The box holds a text meant for the file `name` that the file does not hold (its writing was
  // declined or failed): the text counts as a change of that file not yet saved, so it is not
  // lost nor the file run without the question.
  void StandInFor(const std::string& name);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool closingFromCode_ = false;
  void unloadFromCode();
  bool saveAs();  // File > Save As: true when a file now holds the text
};

// The editor window, loaded (and centred, with the program folder made current) when it is
// not loaded. Never null.
frmEditor& Editor();
// The editor window when it is loaded, else nullptr.
frmEditor* LoadedEditor();

// The one rule before the editor's text is replaced or the program ends: while the box holds
// text typed and not saved, asks kUnsavedEdits (Yes saves it, through Save As; No gives it up;
// Cancel keeps it). True when the caller may go on; false when it must leave the text, and
// everything else it was about to do, as it is. Nothing is asked while nothing typed is at stake.
bool MayDiscardEditorText();

// Whether a producer's listing still has to ask MayDiscardEditorText() before it replaces the
// editor's text, or its action asked already, before it changed anything else.
enum class EditorQuestion { Ask, Asked };

// Puts a listing into txtEdit, sets the caption and shows the window, not modally, once
// MayDiscardEditorText() allows it (or the caller had it allowed). False, and nothing changed,
// when the user cancels.
bool ShowInEditor(const std::string& text, const std::string& caption,
                  EditorQuestion question = EditorQuestion::Ask);

// Puts a text file into txtEdit (at most its first 32768 bytes). It does not show the window
// and does not change CurrentFileName. Returns true when the box shows the file. It asks
// nothing: its callers ask MayDiscardEditorText() before their file dialog or run.
bool LoadTextFile(const std::string& fileName);

// Writes the text of txtEdit followed by CR LF to the file, asking before it overwrites one.
enum class SaveOutcome { Saved, NoName, Declined, Failed };
SaveOutcome SaveTextFile(const std::string& fileName);
// The same write without the question, for callers that have asked the user themselves. A
// failed write leaves the box as it was: a text typed and not saved stays so, under its name.
SaveOutcome WriteTextFile(const std::string& fileName);

// Before a run reads `fileName` from disk and its listing replaces the editor's text: the
// question of MayDiscardEditorText() while the box holds typed text not saved. Yes writes the
// changes of that file back to it (not the start of a longer file, which writing would cut),
// and saves any other typed text through Save As, which makes the saved file the current one;
// No runs the file as it is. False when the user cancels or the save fails; true otherwise.
bool OfferToSaveChanges(const std::string& fileName);

// Ends the program through the exit seam, once MayDiscardEditorText() allows it. False, and
// the program goes on, when the user cancels.
bool EndProgram();

// The editor is about to close: reason 0 (its title bar or control menu) and 3 (the task
// manager) close the about box as well.
void UnloadEditor(int16_t closeReason);

// The question before typed changes would be lost.
inline constexpr const char* kUnsavedEdits =
    "The text has been changed since it was last saved. Save the changes?";

// Largest number of bytes of a file that the text box receives.
inline constexpr std::uintmax_t kEditorTextLimit = 32768;

}  // namespace kestrel
