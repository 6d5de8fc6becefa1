// Qt forms behind the desktop seams: message and input boxes, the common file, font and
// colour dialogs, and the help viewer window.
#include "platform/qt_seams.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <vector>

#include "platform/forms.h"

namespace kestrel::platform {

namespace {

// Each byte becomes one character, so any byte string converts without loss.
QString latin1(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Characters outside Latin-1 come out as '?'.
std::string toLatin1(const QString& s) {
  const QByteArray b = s.toLatin1();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// File names are handed on in the file system's own encoding, so that the file chosen is the
// file opened.
std::string toFileName(const QString& s) {
  // Encodes with Qt's file-name encoding, the same one fromFileName decodes.
  const QByteArray b = QFile::encodeName(s);
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QString fromFileName(std::string_view s) {
  return QFile::decodeName(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
}

// May be null when no window of the program is active; the dialog is then a top-level window.
QWidget* dialogParent() { return QApplication::activeWindow(); }

}  // namespace

QString FileNameText(std::string_view fileName) { return fromFileName(fileName); }

// A UTF-8 name is decoded first, so the two bytes C3 A9 for é become the single Latin-1 byte E9.
std::string FileNameLatin1(std::string_view fileName) { return toLatin1(fromFileName(fileName)); }

// CR LF must be replaced before a lone CR, otherwise CR LF would turn into two line breaks;
// "a\r\nb\rc" becomes "a\nb\nc".
QString MessageText(std::string_view text) {
  QString out = latin1(text);
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

// The buttons word is read in three fields: the low three bits choose the button set, the bits
// under 0x70 the icon, and bits 8 and 9 the index of the default button.
int QtMessageBox(const MessageRequest& request) {
  QMessageBox box(dialogParent());
  box.setObjectName(QStringLiteral("MsgBox"));
  box.setWindowTitle(latin1(request.title.empty() ? std::string(kProgramTitle) : request.title));
  // Plain text, so a prompt containing angle brackets is not taken as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(MessageText(request.prompt));
  switch (request.buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  std::vector<Choice> choices;
  // The order of each set is the order the default-button index counts in.
  switch (request.buttons & 7) {
    case vbOKCancel: choices = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
      choices = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
      break;
    case vbYesNoCancel:
      choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
      break;
    case vbYesNo: choices = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: choices = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: choices = {{QMessageBox::Ok, vbOK}}; break;
  }
  QMessageBox::StandardButtons buttons;
  for (const auto& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  // For example, 0x100 gives index 1, the second button; an index past the set, such as 2 with OK
  // and Cancel, falls back to the first button.
  const std::size_t defaultIndex = static_cast<std::size_t>((request.buttons >> 8) & 3);
  box.setDefaultButton(choices[defaultIndex < choices.size() ? defaultIndex : 0].button);
  box.exec();
  // With no button clicked, standardButton gives NoButton, which matches no choice and falls
  // through to the fallbacks below.
  const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  for (const auto& c : choices)
    if (c.button == clicked) return c.answer;
  // Closed without a button: the cancel answer where there is one.
  for (const auto& c : choices)
    if (c.answer == vbCancel) return vbCancel;
  // Without a cancel choice, a single OK gives vbOK; Yes/No gives vbNo and Abort/Retry/Ignore
  // gives vbIgnore, the last choice.
  return choices.size() == 1 ? vbOK : choices.back().answer;
}

// Cancel or the close box gives nullopt; accepted text is returned as Latin-1 bytes.
std::optional<std::string> QtInputBox(const InputRequest& request) {
  QInputDialog dialog(dialogParent());
  dialog.setObjectName(QStringLiteral("InputBox"));
  dialog.setWindowTitle(latin1(request.title.empty() ? std::string(kProgramTitle) : request.title));
  dialog.setLabelText(MessageText(request.prompt));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextValue(latin1(request.defaultText));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return toLatin1(dialog.textValue());
}

QStringList QtNameFilters(std::string_view vbFilter) {
  QStringList out;
  if (vbFilter.empty()) return out;
  const QStringList parts = latin1(vbFilter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString patternText = i + 1 < parts.size() ? parts[i + 1] : QStringLiteral("*");
    QStringList patterns;
    for (QString p : patternText.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      p = p.trimmed();
      if (p.isEmpty()) continue;
      if (p == QStringLiteral("*.*")) {
        patterns << QStringLiteral("*");
        continue;
      }
      patterns << p;
    }
    // A pattern part left empty, as in "Desc|;", still matches every file.
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out;
}

std::optional<FileDialogAnswer> QtFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(dialogParent());
  dialog.setObjectName(QStringLiteral("CommonDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The dialog does not ask before an existing file is chosen for saving.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Open accepts only an existing file; Save accepts any name.
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setWindowTitle(!request.title.empty() ? latin1(request.title)
                                               : (request.save ? QStringLiteral("Save As") : QStringLiteral("Open")));
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // filterIndex counts from 1; 0 or a value past the list selects the first filter, and 2 with
    // two filters selects index 1.
    const qsizetype index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
    dialog.selectNameFilter(filters[index]);
  }
  // The proposed name may carry its own folder; otherwise the initial folder is used.
  const QString proposed = fromFileName(request.fileName);
  const QFileInfo proposedInfo(proposed);
  QString folder;
  // A bare name such as "scan.dat" keeps initDir; a name containing '/' takes its own folder
  // instead.
  if (!proposed.isEmpty() && proposed.contains(QLatin1Char('/'))) folder = proposedInfo.absolutePath();
  else if (!request.initDir.empty()) folder = fromFileName(request.initDir);
  // A folder that does not exist is ignored, and the dialog keeps its own starting folder.
  if (!folder.isEmpty() && QDir(folder).exists()) dialog.setDirectory(folder);
  // Only the last part is selected, because the folder was already set above.
  if (!proposed.isEmpty()) dialog.selectFile(proposedInfo.fileName());

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  // An empty selection is treated like Cancel.
  if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
  FileDialogAnswer answer;
  answer.fileName = toFileName(QFileInfo(chosen.front()).absoluteFilePath());
  // The dialog names its filter in full or, with the details hidden, by its description.
  const QString usedFilter = dialog.selectedNameFilter();
  // The request's index stays when the used filter matches no entry.
  answer.filterIndex = request.filterIndex;
  for (qsizetype i = 0; i < filters.size(); ++i) {
    // The second test cuts at the last " (", so "Text (*.txt *)" also matches the bare description
    // "Text".
    if (filters[i] == usedFilter || filters[i].left(filters[i].lastIndexOf(QStringLiteral(" ("))) == usedFilter) {
      answer.filterIndex = static_cast<int>(i) + 1;
      break;
    }
  }
  return answer;
}

namespace {

// The sixteen colours of the font dialog's colour list, in its order.
struct NamedColour {
  const char* name;
  uint32_t bgr;
};
// Values are VB BGR with red in the low byte, so Maroon 0x000080 has red 0x80.
constexpr NamedColour kFontColours[] = {
    {"Black", 0x000000},   {"Maroon", 0x000080}, {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},    {"Purple", 0x800080}, {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},  {"Red", 0x0000FF},    {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},    {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}, {"White", 0xFFFFFF},
};

}  // namespace

// Embeds a QFontDialog without buttons as an ordinary child widget, adds a colour list below it,
// and puts its own OK and Cancel under both.
std::optional<FontChoice> QtFontDialog(const FontDialogRequest& request) {
  const FontChoice& initial = request.initial;
  QDialog dialog(dialogParent());
  dialog.setObjectName(QStringLiteral("FontDialog"));
  dialog.setWindowTitle(QStringLiteral("Font"));
  auto* layout = new QVBoxLayout(&dialog);

  auto* fonts = new QFontDialog(&dialog);
  fonts->setObjectName(QStringLiteral("FontList"));
  fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  // Turns the QFontDialog into a plain widget, so it sits in the layout instead of opening a
  // window of its own.
  fonts->setWindowFlags(Qt::Widget);
  // Built through WindowsFont, so a Windows face selects the installed family it maps to.
  fonts->setCurrentFont(WindowsFont(initial.name, initial.size, initial.bold, initial.italic,
                                    initial.underline, initial.strikeout));
  layout->addWidget(fonts);

  auto* colourRow = new QHBoxLayout();
  auto* colourLabel = new QLabel(QStringLiteral("&Color:"), &dialog);
  auto* colours = new QComboBox(&dialog);
  colours->setObjectName(QStringLiteral("CmbColor"));
  colourLabel->setBuddy(colours);
  int current = -1;
  for (const auto& c : kFontColours) {
    QPixmap swatch(16, 16);
    swatch.fill(VbColor(c.bgr));
    colours->addItem(QIcon(swatch), QString::fromLatin1(c.name), QVariant::fromValue<uint>(c.bgr));
    // Only the low 24 bits are compared; an initial colour with a high byte set still matches its
    // colour in the list.
    if (c.bgr == (initial.color & 0xFFFFFF)) current = colours->count() - 1;
  }
  // A colour not in the list is added as "Custom" with its full value, so choosing it returns the
  // initial colour unchanged.
  if (current < 0) {
    QPixmap swatch(16, 16);
    swatch.fill(VbColor(initial.color));
    colours->addItem(QIcon(swatch), QStringLiteral("Custom"), QVariant::fromValue<uint>(initial.color));
    current = colours->count() - 1;
  }
  colours->setCurrentIndex(current);
  colourRow->addWidget(colourLabel);
  colourRow->addWidget(colours, 1);
  layout->addLayout(colourRow);
  // The colour row is shown only with effects; without them, underline, strikeout and colour keep
  // their initial values below.
  colourLabel->setVisible(request.effects);
  colours->setVisible(request.effects);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // The font list is a dialog of its own: Enter or Escape in one of its boxes ends it, which
  // would hide the list and leave the window empty. Its end is the window's OK or Cancel.
  QObject::connect(fonts, &QDialog::finished, &dialog, [&dialog, fonts](int result) {
    fonts->setVisible(true);
    if (result == QDialog::Accepted) dialog.accept();
    else dialog.reject();
  });
  // Its text boxes (face, style, size) keep Enter to themselves: there too it means OK.
  for (QLineEdit* box : fonts->findChildren<QLineEdit*>())
    QObject::connect(box, &QLineEdit::returnPressed, &dialog, &QDialog::accept);

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QFont chosen = fonts->currentFont();
  FontChoice out = initial;
  // The family without the foundry the font list may add ("C059 [urw]"). A face left as it
  // was keeps the name it was asked for rather than its stand-in's.
  QString family = chosen.family();
  // Strips only a bracket suffix that follows text; "C059 [urw]" becomes "C059", and a family
  // starting with " [" is kept whole.
  if (const qsizetype foundry = family.indexOf(QStringLiteral(" [")); foundry > 0 && family.endsWith(QLatin1Char(']')))
    family = family.left(foundry);
  // Initial "Times New Roman" maps to "Liberation Serif"; if that family comes back, the name
  // stays "Times New Roman".
  out.name = family == MapFontFace(initial.name) ? initial.name : toLatin1(family);
  // A font sized in pixels reports no point size, so the initial size is kept.
  if (chosen.pointSizeF() > 0) out.size = chosen.pointSizeF();
  out.bold = chosen.bold();
  out.italic = chosen.italic();
  if (request.effects) {
    out.underline = chosen.underline();
    out.strikeout = chosen.strikeOut();
    // The item data holds the BGR value, including a Custom entry's full value.
    out.color = colours->currentData().toUInt();
  }
  return out;
}

// The colour goes in as a QColor and comes back as a VB BGR value; Cancel gives nullopt.
std::optional<uint32_t> QtColorDialog(const ColorDialogRequest& request) {
  QColorDialog dialog(VbColor(request.color), dialogParent());
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ToVbColor(dialog.selectedColor());
}

namespace {

// Holds at most one viewer window; QPointer becomes null when the window is deleted after closing,
// so the next open builds a new one.
QPointer<QWidget>& helpViewer() {
  static QPointer<QWidget> viewer;
  return viewer;
}

}  // namespace

// The file is read before any window is made, so a file that cannot be opened only shows a message
// and leaves an existing viewer as it was.
void QtOpenHelp(const std::string& helpFile) {
  QFile file(fromFileName(helpFile));
  if (!file.open(QIODevice::ReadOnly)) {
    MsgBox("Cannot open the help file " + FileNameLatin1(helpFile) + ".", vbExclamation, "Help");
    return;
  }
  const QByteArray content = file.readAll();
  QPointer<QWidget>& viewer = helpViewer();
  if (!viewer) {
    viewer = new QWidget(nullptr, Qt::Window);
    viewer->setObjectName(QString::fromLatin1(kHelpWindowName));
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(viewer);
    browser->setObjectName(QStringLiteral("HelpText"));
    // Clicked links are not handed to an outside browser.
    browser->setOpenExternalLinks(false);
    layout->addWidget(browser);
    viewer->resize(640, 520);
  }
  // The browser is found by its object name; the bytes are read as Latin-1, and
  // Qt::mightBeRichText decides between HTML and plain text.
  if (auto* browser = viewer->findChild<QTextBrowser*>(QStringLiteral("HelpText"))) {
    const QString text = QString::fromLatin1(content);
    if (Qt::mightBeRichText(text)) browser->setHtml(text);
    else browser->setPlainText(text);
  }
  // A viewer that is already open gets the new text and is brought to the front.
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
}

// Closing deletes the viewer because of WA_DeleteOnClose, which also clears the QPointer.
void QtCloseHelp() {
  if (QPointer<QWidget>& viewer = helpViewer(); viewer) viewer->close();
}

// Installs the font substitutions, then replaces the seven dialog and help seams; exitProgram,
// clock and programFolder stay as seams() made them.
void InstallQtSeams() {
  InstallFontSubstitutions();
  Seams& s = seams();
  s.messageBox = QtMessageBox;
  s.inputBox = QtInputBox;
  s.fileDialog = QtFileDialog;
  s.fontDialog = QtFontDialog;
  s.colorDialog = QtColorDialog;
  s.openHelp = QtOpenHelp;
  s.closeHelp = QtCloseHelp;
}

}  // namespace kestrel::platform
