// The about box: its 17-line text and the two buttons, "Accept" to close and "No" to end the program.
#include "workspace/frmabout.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "workspace/frmeditor.h"  // EndProgram

namespace kestrel {

namespace {

constexpr int kTwipsPerPixel = 15;

QRect Twips(int left, int top, int width, int height) {
  return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}

}  // namespace

std::string ShowAboutDesign() {
  const std::string crlf = "\r\n";
  // Line texts 1..17; the lines marked true carry an extra CR LF (an empty line after them).
  struct Line {
    const char* text;
    bool gap;
  };
  static constexpr Line kLines[17] = {
      {"Welcome to Kestrel, a workbench for powder X-ray diffraction.", false},
      {"\r\n", false},
      {"Kestrel imports step scans from diffractometers, prepares the pattern, finds the peaks,", false},
      {"calibrates, indexes and refines the cell. The program and its documents belong to", false},
      {"the Kestrel developers. Using it means accepting the conditions below.", true},
      {"1. The program is offered as it is, without any warranty; check every result", false},
      {"   before relying on it.", false},
      {" ", false},
      {"2. You may use and copy the program for teaching and research; keep this notice", false},
      {"   with every copy and do not sell the program.", false},
      {"   Changed copies must say that they have been changed.", true},
      {"3. Cite the program where its results are published, and report faults to the", false},
      {"   developers so that they can be mended.", true},
      {"The Kestrel developers", false},
      {"Powder Diffraction Workbench Project", false},
      {"Contact: through the project's issue tracker", false},
      {"Questions and reports are welcome.", true},
  };
  std::string text = "  ";
  for (const Line& line : kLines) {
    text += line.text;
    text += crlf;
    if (line.gap) text += crlf;
  }
  return text;
}

frmAbout::frmAbout() : QDialog(nullptr) {
  setObjectName(QStringLiteral("frmAbout"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("About"));
  // Fixed single border, no control box, no minimise or maximise button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(9285 / kTwipsPerPixel, 6495 / kTwipsPerPixel);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));  // light blue
  setPalette(pal);

  lblAbout_ = new QLabel(this);
  lblAbout_->setObjectName(QStringLiteral("lblAbout"));
  lblAbout_->setGeometry(Twips(120, 240, 9015, 5685));
  lblAbout_->setAutoFillBackground(true);
  lblAbout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette lp = lblAbout_->palette();
  lp.setColor(QPalette::Window, QColor(0x00, 0x00, 0xFF));      // blue
  lp.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x80));  // light yellow
  lblAbout_->setPalette(lp);
  QFont labelFont(QStringLiteral("Times New Roman"));
  labelFont.setPointSizeF(10.5);
  labelFont.setBold(true);
  lblAbout_->setFont(labelFont);

  QFont buttonFont(QStringLiteral("MS Sans Serif"));
  buttonFont.setPointSizeF(8.25);
  buttonFont.setBold(true);
  cmdAbout_ = new QPushButton(QStringLiteral("Accept"), this);
  cmdAbout_->setObjectName(QStringLiteral("cmdAbout"));
  cmdAbout_->setGeometry(Twips(2520, 6000, 1212, 492));
  cmdAbout_->setFont(buttonFont);
  cmdAbout_->setAutoDefault(false);
  CmdNo_ = new QPushButton(QStringLiteral("No"), this);
  CmdNo_->setObjectName(QStringLiteral("CmdNo"));
  CmdNo_->setGeometry(Twips(5400, 6000, 1212, 492));
  CmdNo_->setFont(buttonFont);
  CmdNo_->setDefault(true);
  connect(cmdAbout_, &QPushButton::clicked, this, &frmAbout::cmdAbout_Click);
  connect(CmdNo_, &QPushButton::clicked, this, &frmAbout::CmdNo_Click);

  // Load: centre on the screen, then build the text.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  QString text = QString::fromLatin1(ShowAboutDesign().c_str());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lblAbout_->setText(text);
}

void frmAbout::cmdAbout_Click() {
  done(QDialog::Accepted);
  close();
}

// "No" ends the program once text typed into the editor is saved or given up; a Cancel keeps
// the program and the box.
void frmAbout::CmdNo_Click() { EndProgram(); }

// Escape is the cancel key of the box, which is "No".
void frmAbout::reject() { CmdNo_Click(); }

// Closing by any other way only closes the box.
void frmAbout::closeEvent(QCloseEvent* event) { event->accept(); }

}  // namespace kestrel
