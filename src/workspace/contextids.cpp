// The help hook: finds the help file in the program's folder and hands it to the help viewer.
#include "workspace/contextids.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>

#include "platform/seams.h"

namespace kestrel {

namespace {

struct HelpState {
  QPointer<QWidget> window;  // the main window handed over at its load
  std::string file;          // the help file setting
};

HelpState& help() {
  static HelpState state;
  return state;
}

// F1 in any window of the program opens the help contents, once the main window is loaded.
class HelpKey : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !help().window) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return QObject::eventFilter(watched, event);
    ShowHelpContents();
    return true;
  }
};

}  // namespace

std::string HelpFilePath(std::string_view folder) {
  std::string base(folder);
  while (!base.empty() && (base.back() == ' ' || base.back() == '\t')) base.pop_back();
  while (!base.empty() && (base.front() == ' ' || base.front() == '\t')) base.erase(base.begin());
  if (!base.empty() && (base.back() == '/' || base.back() == '\\')) return base + "KESTREL.HLP";
  return base + "/KESTREL.HLP";
}

void InitHelp(QWidget* window) {
  help().window = window;
  static HelpKey* key = nullptr;
  if (!key && qApp) {
    key = new HelpKey();
    key->setParent(qApp);
    qApp->installEventFilter(key);
  }
  help().file = HelpFilePath(platform::AppPath());
}

const std::string& HelpFile() { return help().file; }

void ShowHelpContents() {
  HelpState& h = help();
  if (h.file.empty()) h.file = HelpFilePath(platform::AppPath());
  const QFileInfo info(QString::fromLatin1(h.file.c_str()));
  if (!info.isFile() || !info.isReadable()) {
    platform::MsgBox("The help file " + h.file + " cannot be found or read.", platform::vbExclamation);
    return;
  }
  platform::OpenHelpFile(h.file);
}

void QuitHelp() { platform::CloseHelp(); }

}  // namespace kestrel
