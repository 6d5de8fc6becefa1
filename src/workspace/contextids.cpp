// The help hook: finds the help file in the program's folder and shows it in a viewer window.
#include "workspace/contextids.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/seams.h"

namespace kestrel {

namespace {

struct HelpState {
  QPointer<QWidget> window;  // the main window handed over at its load
  std::string file;          // the help file setting
  QPointer<QWidget> viewer;  // the open help viewer
};

HelpState& help() {
  static HelpState state;
  return state;
}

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
  help().file = HelpFilePath(platform::AppPath());
}

const std::string& HelpFile() { return help().file; }

void ShowHelpContents() {
  HelpState& h = help();
  if (h.file.empty()) h.file = HelpFilePath(platform::AppPath());
  QFile file(QString::fromLatin1(h.file.c_str()));
  if (!file.open(QIODevice::ReadOnly)) {
    platform::MsgBox("The help file " + h.file + " cannot be found or read.", platform::vbExclamation);
    return;
  }
  if (!h.viewer) {
    auto* viewer = new QWidget(nullptr, Qt::Window);
    viewer->setObjectName(QStringLiteral("frmHelp"));
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(QStringLiteral("Kestrel Help"));
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(viewer);
    browser->setObjectName(QStringLiteral("HelpText"));
    browser->setOpenLinks(true);
    browser->setOpenExternalLinks(false);
    layout->addWidget(browser);
    viewer->resize(640, 520);
    h.viewer = viewer;
  }
  if (auto* browser = h.viewer->findChild<QTextBrowser*>(QStringLiteral("HelpText")))
    browser->setHtml(QString::fromLatin1(file.readAll()));
  h.viewer->show();
  h.viewer->raise();
  h.viewer->activateWindow();
}

void QuitHelp() {
  HelpState& h = help();
  if (h.viewer) h.viewer->close();
}

}  // namespace kestrel
