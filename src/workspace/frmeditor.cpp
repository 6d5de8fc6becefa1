// The text editor window and the text-file load and save routines that every listing goes through.
#include "workspace/frmeditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <fstream>
#include <system_error>

#include "platform/atomicfile.h"
#include "platform/forms.h"
#include "platform/canvas_printer.h"
#include "platform/qt_seams.h"
#include "workspace/filenames.h"
#include "workspace/frmabout.h"
#include "workspace/openers.h"
#include "workspace/plotarea.h"  // kPlotFileError
#include "workspace/printjob.h"
#include "store/state.h"

namespace kestrel {

namespace {

namespace fs = std::filesystem;
using platform::MsgBox;

QPointer<frmEditor> g_editor;

// File bytes to the text box: every byte is one Latin-1 character; CR LF, LF and CR end a line.
QString BytesToBox(const std::string& bytes) {
  std::string lines;
  lines.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      lines.push_back('\n');
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      lines.push_back(c);
    }
  }
  return QString::fromLatin1(lines.data(), static_cast<qsizetype>(lines.size()));
}

// Text box to bytes: line breaks become CR LF; a character outside Latin-1 (a surrogate pair
// counting as one character) becomes "?".
std::string BoxToBytes(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()) + 64);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u == u'\n' || u == 0x2029 || u == 0x2028) {
      out += "\r\n";
    } else if (u <= 0xFF) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(u)));
    } else {
      if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
      out.push_back('?');
    }
  }
  return out;
}

QString FromLatin1(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// "Text Editor: " and a file name decoded from the file system's encoding.
QString FileCaption(const std::string& fileName) {
  return QStringLiteral("Text Editor: ") + platform::FileNameText(fileName);
}

std::string ToLatin1(const QString& s) { return BoxToBytes(s); }

// Shows the main window again once the editor is gone.
void ShowMainWindow() {
  if (QWidget* main = FindOpenWindow("FrmChart")) main->show();
}

// Closes the about box when it is loaded.
void CloseAboutBox() {
  if (QWidget* about = FindOpenWindow("frmAbout")) about->close();
}

// A menu item of a control array: the array's name as object name, its index as property.
void NameItem(QAction* item, const char* array, int index) {
  item->setObjectName(QLatin1String(array));
  item->setProperty("Index", index);
}

std::optional<frmEditor::ShownFile> StampOf(const std::string& name) {
  std::error_code ec;
  const fs::path p(name);
  const auto size = fs::file_size(p, ec);
  if (ec) return std::nullopt;
  const auto modified = fs::last_write_time(p, ec);
  if (ec) return std::nullopt;
  return frmEditor::ShownFile{name, size, modified};
}

}  // namespace

// ---- the window ---------------------------------------------------------------------------

frmEditor::frmEditor() {
  setObjectName("frmEditor");
  setAttribute(Qt::WA_DeleteOnClose);

  txtEdit = new QPlainTextEdit(this);
  txtEdit->setObjectName("txtEdit");
  txtEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtEdit->setFont(platform::WindowsFont("Courier New", 10.5, true));
  setCentralWidget(txtEdit);

  // File menu.
  QMenu* mnuFile = menuBar()->addMenu("&File");
  mnuFile->setObjectName("mnuFile");
  static const char* const kFileItems[7] = {"&New", "&Open...", "Save &As...", "&Print",
                                            "&Close", "", "E&xit"};
  for (int i = 0; i < 7; ++i) {
    QAction* item = mnuFile->addAction(kFileItems[i]);
    if (i == 5) item->setSeparator(true);  // a plain line: a separator's text would be drawn
    NameItem(item, "mnuFileItem", i);
    connect(item, &QAction::triggered, this, [this, i] { MnuFileItem_Click(i); });
    mnuFileItem[i] = item;
  }
  mnuFileItem[4]->setEnabled(false);  // Close never acts
  // The hidden separator of a file list that is never filled.
  QAction* mnuFileArray = mnuFile->addSeparator();
  NameItem(mnuFileArray, "mnuFileArray", 0);
  mnuFileArray->setVisible(false);

  // Edit menu.
  mnuEdit = menuBar()->addMenu("&Edit");
  mnuEdit->setObjectName("mnuEdit");
  static const char* const kEditItems[3] = {"Cu&t", "C&opy", "&Paste"};
  static const QKeySequence kEditKeys[3] = {QKeySequence("Ctrl+X"), QKeySequence("Ctrl+C"),
                                            QKeySequence("Ctrl+V")};
  for (int i = 0; i < 3; ++i) {
    QAction* item = mnuEdit->addAction(kEditItems[i]);
    NameItem(item, "mnuEditItem", i);
    item->setShortcut(kEditKeys[i]);
    item->setShortcutContext(Qt::WidgetShortcut);  // the text box handles the keys itself
    connect(item, &QAction::triggered, this, [this, i] { mnuEditItem_Click(i); });
    mnuEditItem[i] = item;
  }
  connect(mnuEdit, &QMenu::aboutToShow, this, [this] { mnuEdit_Click(); });

  // Settings menu.
  QMenu* mnuSettings = menuBar()->addMenu("&Settings");
  mnuSettings->setObjectName("mnuSettings");
  QMenu* mnuColors = mnuSettings->addMenu("&Colors");
  mnuColors->setObjectName("mnuColors");
  mnuSettingsItem[0] = mnuColors->menuAction();
  NameItem(mnuSettingsItem[0], "mnuSettingsItem", 0);
  static const char* const kColorItems[2] = {"&BackColor", "&ForeColor"};
  for (int i = 0; i < 2; ++i) {
    QAction* item = mnuColors->addAction(kColorItems[i]);
    NameItem(item, "mnuColorsItem", i);
    connect(item, &QAction::triggered, this, [this, i] { mnuColorsItem_Click(i); });
    mnuColorsItem[i] = item;
  }
  mnuSettingsItem[1] = mnuSettings->addAction("&Font");
  NameItem(mnuSettingsItem[1], "mnuSettingsItem", 1);
  connect(mnuSettingsItem[1], &QAction::triggered, this, [this] { mnuSettingsItem_Click(1); });

  mnuAbout = menuBar()->addAction("&About...");
  mnuAbout->setObjectName("mnuAbout");
  connect(mnuAbout, &QAction::triggered, this, [this] { mnuAbout_Click(); });

  // Loading: design size, centred on the screen, program folder current, untitled and empty.
  platform::ResizeTwips(this, 6795, 5115);
  platform::CenterOnScreen(this);
  std::error_code ec;
  fs::current_path(fs::path(platform::AppPath()), ec);  // a missing folder leaves it as it was
  SetCaption("Text Editor: Untitled");
}

frmEditor::~frmEditor() {
  if (g_editor == this) g_editor = nullptr;
  ShowMainWindow();
}

std::string frmEditor::Text() const { return BoxToBytes(txtEdit->document()->toRawText()); }

void frmEditor::SetText(const std::string& latin1) {
  txtEdit->setPlainText(BytesToBox(latin1));
  txtEdit->document()->setModified(false);  // the program's text, not the user's edits
  ForgetShownFile();  // the box no longer shows a file as it was read
}

void frmEditor::AppendLine(const std::string& latin1) {
  const bool edited = txtEdit->document()->isModified();
  QTextCursor end(txtEdit->document());
  end.movePosition(QTextCursor::End);
  end.insertText(QStringLiteral("\n") + BytesToBox(latin1));
  txtEdit->document()->setModified(edited);  // a producer's line is no edit of the user's
  ForgetShownFile();
}

bool frmEditor::MayDiscardEdits(std::optional<std::string> runFile) {
  if (!txtEdit->document()->isModified()) return true;
  const int answer = MsgBox(kUnsavedEdits, platform::vbYesNoCancel + platform::vbQuestion, "Text Editor");
  if (answer == platform::vbNo) return true;
  if (answer != platform::vbYes) return false;
  // A text with its own file is saved there; one that no file holds whole gets a name first.
  const bool savesBack = shownFile && shownFile->SavesBack() && (!runFile || shownFile->name == *runFile);
  if (savesBack) return WriteTextFile(shownFile->name) == SaveOutcome::Saved;
  return saveAs();
}

bool frmEditor::saveAs() {
  CMDialog1.Filter = kEditorFileFilter;
  CMDialog1.FilterIndex = 1;
  const std::string chosen = CMDialog1.ShowSave();
  if (chosen.empty()) return false;
  // The caption and the current name follow only a file that now holds the text.
  if (SaveTextFile(chosen) != SaveOutcome::Saved) return false;
  S().CurrentFileName = chosen;
  SetFileCaption(S().CurrentFileName);
  return true;
}

std::string frmEditor::Caption() const { return ToLatin1(windowTitle()); }

void frmEditor::SetCaption(const std::string& latin1) { setWindowTitle(FromLatin1(latin1)); }

void frmEditor::SetFileCaption(const std::string& fileName) {
  setWindowTitle(FileCaption(fileName));
}

void frmEditor::RememberShownFile(const std::string& name) {
  shownFile = StampOf(name);
  txtEdit->document()->setModified(false);  // the file holds what the box shows
}

bool frmEditor::ShowsUnchangedFile(const std::string& name) const {
  if (windowTitle() != FileCaption(name)) return false;
  if (txtEdit->document()->isModified()) return false;  // typed in: the file differs
  if (!shownFile || shownFile->name != name) return false;
  const auto now = StampOf(name);
  return now && now->size == shownFile->size && now->modified == shownFile->modified;
}

bool frmEditor::ShowsChangedFile(const std::string& name) const {
  return shownFile && shownFile->name == name && txtEdit->document()->isModified();
}

void frmEditor::StandInFor(const std::string& name) {
  shownFile = StampOf(name);  // none when the file does not exist
  if (shownFile) shownFile->standsIn = true;
  txtEdit->document()->setModified(true);
}

void frmEditor::unloadFromCode() {
  closingFromCode_ = true;
  close();
}

void frmEditor::closeEvent(QCloseEvent* event) {
  // A close that our own code did not start comes from the title bar or the control menu.
  if (!closingFromCode_ && !MayDiscardEdits()) {
    event->ignore();
    return;
  }
  UnloadEditor(closingFromCode_ ? 1 : 0);
  closingFromCode_ = false;
  event->accept();
  // The next use loads a fresh window; this one, deleted later, is no longer found by name.
  if (g_editor == this) g_editor = nullptr;
  setObjectName(QString());
}

// File menu: a cancelled dialog changes nothing; any failure ends the item silently.
void frmEditor::MnuFileItem_Click(int index) {
  try {
    switch (index) {
      case 0:  // New
        if (!MayDiscardEdits()) return;
        txtEdit->clear();
        txtEdit->document()->setModified(false);
        ForgetShownFile();
        S().CurrentFileName = "Untitled";
        SetFileCaption(S().CurrentFileName);
        break;
      case 1: {  // Open...
        if (!MayDiscardEdits()) return;
        CMDialog1.Filter = kEditorFileFilter;
        CMDialog1.FilterIndex = 3;
        const std::string chosen = CMDialog1.ShowOpen();
        if (chosen.empty()) return;
        S().CurrentFileName = chosen;
        LoadTextFile(chosen);
        SetFileCaption(S().CurrentFileName);
        break;
      }
      case 2:  // Save As...
        saveAs();
        break;
      case 3: {  // Print
        QPrinter& printer = platform::Printer();
        PrintJob job(printer);
        if (job.Declined()) return;
        QTextDocument document;
        document.setDefaultFont(platform::WindowsFont("Courier New", 12));
        QTextOption lines;
        lines.setWrapMode(QTextOption::NoWrap);  // only the text's own line ends start lines
        document.setDefaultTextOption(lines);
        document.setPlainText(txtEdit->document()->toRawText());
        document.print(&printer);
        if (!job.Finish(printer.printerState() != QPrinter::Error)) MsgBox(kPlotFileError);
        break;
      }
      case 6:  // Exit
        if (!MayDiscardEdits()) return;
        unloadFromCode();
        break;
      default:  // Close is disabled; the separator never acts
        break;
    }
  } catch (const std::exception&) {
  }
}

void frmEditor::mnuEdit_Click() {
  const bool selected = txtEdit->textCursor().hasSelection();
  mnuEditItem[0]->setEnabled(selected);
  mnuEditItem[1]->setEnabled(selected);
  mnuEditItem[2]->setEnabled(true);
}

void frmEditor::mnuEditItem_Click(int index) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  switch (index) {
    case 0:  // Cut
      if (!txtEdit->textCursor().hasSelection()) return;
      clipboard->clear();
      txtEdit->cut();
      break;
    case 1:  // Copy
      if (!txtEdit->textCursor().hasSelection()) return;
      clipboard->clear();
      txtEdit->copy();
      break;
    case 2:  // Paste
      txtEdit->paste();
      break;
    default:
      break;
  }
}

// A cancelled colour or font dialog leaves the box as it was.
void frmEditor::mnuColorsItem_Click(int index) {
  if (index != 0 && index != 1) return;
  if (!CMDialog1.ShowColor()) return;
  QPalette palette = txtEdit->palette();
  palette.setColor(index == 0 ? QPalette::Base : QPalette::Text, platform::VbColor(CMDialog1.Color));
  txtEdit->setPalette(palette);
}

void frmEditor::mnuSettingsItem_Click(int index) {
  if (index != 1) return;  // "&Colors" only opens its sub-menu
  CMDialog1.Flags = platform::cdlCFBoth;
  if (!CMDialog1.ShowFont()) return;
  txtEdit->setFont(platform::WindowsFont(CMDialog1.FontName, CMDialog1.FontSize, CMDialog1.FontBold,
                                         CMDialog1.FontItalic, CMDialog1.FontUnderline,
                                         CMDialog1.FontStrikethru));
}

// The about box, modally; one already open from the main window is brought to the front.
void frmEditor::mnuAbout_Click() {
  if (QWidget* open = FindOpenWindow("frmAbout")) {
    open->show();
    open->raise();
    return;
  }
  QPointer<frmAbout> box = new frmAbout();
  box->exec();
}

// ---- the routines -------------------------------------------------------------------------

frmEditor& Editor() {
  if (!g_editor) g_editor = new frmEditor();
  return *g_editor;
}

frmEditor* LoadedEditor() { return g_editor.data(); }

bool MayDiscardEditorText() {
  frmEditor* editor = LoadedEditor();
  return !editor || editor->MayDiscardEdits();
}

bool ShowInEditor(const std::string& text, const std::string& caption, EditorQuestion question) {
  if (question == EditorQuestion::Ask && !MayDiscardEditorText()) return false;
  frmEditor& editor = Editor();
  editor.SetText(text);
  editor.SetCaption(caption);
  editor.show();
  editor.raise();
  return true;
}

bool LoadTextFile(const std::string& fileName) {
  frmEditor& editor = Editor();
  if (editor.ShowsUnchangedFile(fileName)) return true;
  if (fileName.empty()) return false;

  // Read at most one byte beyond the limit, to know whether the file is longer.
  std::string bytes;
  bool readOk = false;
  const auto stamp = StampOf(fileName);
  {
    std::ifstream in(fileName, std::ios::binary);
    if (in && stamp && !fs::is_directory(fs::path(fileName))) {
      bytes.resize(static_cast<std::size_t>(kEditorTextLimit + 1));
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.resize(static_cast<std::size_t>(in.gcount()));
      readOk = !in.bad();
    }
  }
  if (!readOk) {
    MsgBox("Error encountered while trying to open file, please check!", platform::vbExclamation,
           "Text Editor");
    return false;
  }

  const bool cut = bytes.size() > kEditorTextLimit;
  if (cut) bytes.resize(static_cast<std::size_t>(kEditorTextLimit));
  editor.SetText(bytes);
  editor.shownFile = stamp;
  editor.shownFile->partial = cut;
  if (cut) MsgBox("Only part of the data is shown in text!", platform::vbOKOnly);
  editor.mnuFileItem[3]->setEnabled(true);
  editor.SetFileCaption(fileName);
  return true;
}

SaveOutcome SaveTextFile(const std::string& fileName) {
  if (fileName.empty()) return SaveOutcome::NoName;
  if (!MayReplace(fileName)) return SaveOutcome::Declined;
  return WriteTextFile(fileName);
}

SaveOutcome WriteTextFile(const std::string& fileName) {
  if (fileName.empty()) return SaveOutcome::NoName;
  frmEditor& editor = Editor();
  const auto status = platform::AtomicWrite(fileName, editor.Text() + "\r\n");
  if (!status.ok()) {
    // The box keeps its text, its name and its changes: nothing was saved.
    std::string message = "Error occurred while trying to close file, please retry.";
    if (status.error != 0)
      message += "\r" + platform::FileNameLatin1(fileName) + ": " + std::generic_category().message(status.error);
    MsgBox(message, platform::vbExclamation);
    return SaveOutcome::Failed;
  }
  // The file now holds what the box shows.
  editor.RememberShownFile(fileName);
  return SaveOutcome::Saved;
}

bool OfferToSaveChanges(const std::string& fileName) {
  frmEditor* editor = LoadedEditor();
  return !editor || editor->MayDiscardEdits(fileName);
}

bool EndProgram() {
  if (!MayDiscardEditorText()) return false;
  platform::ProgramExit(0);
  return true;
}

void UnloadEditor(int16_t closeReason) {
  if (closeReason == 0 || closeReason == 3) CloseAboutBox();
}

}  // namespace kestrel
