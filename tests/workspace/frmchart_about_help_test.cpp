// About box (its 17-line text, "Accept" closes, "No", Enter and Escape end the program) and the
// help hook (help file path in the program's folder, viewer, missing file).
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <fstream>

#include "workspace/contextids.h"
#include "workspace/frmeditor.h"
#include "workspace/frmabout.h"
#include "workspace/frmchart_fixture.h"
#include "workspace/openers.h"

namespace kestrel::testing {
namespace {

// Splits only on CR LF pairs, so a lone CR or LF stays inside a piece. Text ending in CR LF yields
// an empty last piece, and empty text yields one empty piece.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    auto end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    // Steps past both characters of the pair, so the next piece starts after the LF.
    start = end + 2;
  }
}

TEST(AboutText, SeventeenLinesWithTheirEmptyLines) {
  const std::string text = ShowAboutDesign();
  // The text must open with two blanks, which are cut off before splitting so the first piece
  // starts at the welcome.
  ASSERT_EQ(text.substr(0, 2), "  ");
  ASSERT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
  // After splitting: the welcome, two empty lines, then lines 3..17 with an empty line after
  // lines 5, 11, 13 and 17; the text ends with CR LF, so the last piece is empty.
  const auto lines = SplitCrLf(text.substr(2));
  // 23 pieces. Index 0 is the welcome and 1 and 2 are empty. Then 3..5, 7..12, 14..15 and 17..20
  // hold text, with empties at 6, 13, 16 and 21, and 22 is the empty piece after the final CR LF.
  ASSERT_EQ(lines.size(), 17u + 1u + 4u + 1u);
  std::vector<bool> empty(lines.size(), false);
  // Exactly these indices must be empty; every other piece must hold text.
  for (std::size_t i : {1, 2, 6, 13, 16, 21, 22}) empty[i] = true;
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].empty(), empty[i]) << "piece " << i << ": '" << lines[i] << "'";
  // Piece 9 is a single blank, so it counts as non-empty above and needs its own check.
  EXPECT_EQ(lines[9], " ") << "one blank before the second condition";
}

TEST_F(FrmChartTest, AboutOpensFromHelpMenuAndAcceptOnlyClosesIt) {
  choose("mnuHelpItem", 0);
  auto* box = dynamic_cast<frmAbout*>(FindOpenWindow("frmAbout"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  // The box is not modal, so the menu call returns while it is still open.
  EXPECT_FALSE(box->isModal());
  EXPECT_EQ(box->windowTitle(), QStringLiteral("About"));
  auto* label = box->findChild<QLabel*>(QStringLiteral("lblAbout"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->text().startsWith(QStringLiteral("  Welcome")));
  box->findChild<QPushButton*>(QStringLiteral("cmdAbout"))->click();
  // Posted deferred deletions are flushed so that a box scheduled for deletion by the click no
  // longer counts as open.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(FindOpenWindow("frmAbout"), nullptr);
  // No exit request was recorded, so Accept only closes the box.
  EXPECT_TRUE(seams_->exits.empty());
}

TEST_F(FrmChartTest, AboutNoEnterAndEscapeEndTheProgram) {
  // A key of 0 marks the row that clicks the No button; the other rows send that key to the box.
  const std::pair<const char*, int> ways[] = {{"No button", 0}, {"Enter", Qt::Key_Return}, {"Escape", Qt::Key_Escape}};
  for (const auto& [name, key] : ways) {
    // Exit requests are cleared each round so every way is judged on its own.
    seams_->exits.clear();
    choose("mnuHelpItem", 0);
    auto* box = dynamic_cast<frmAbout*>(FindOpenWindow("frmAbout"));
    ASSERT_NE(box, nullptr) << name;
    if (key == 0) {
      box->findChild<QPushButton*>(QStringLiteral("CmdNo"))->click();
    } else {
      // Only a key press is sent, synchronously through sendEvent, with no release, so the box
      // must act on the press.
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(box, &press);
    }
    // Exactly one exit, with code 0, and no question asked first.
    EXPECT_EQ(seams_->exits, std::vector<int>{0}) << name;
    EXPECT_TRUE(seams_->messages.empty()) << name << ": no question";
    // Clears away windows left from this round before the next round opens the box again.
    closeOthers();
  }
}

TEST(HelpFilePath, OneSeparatorBetweenFolderAndFile) {
  struct Row {
    const char* name;
    const char* folder;
    const char* path;
  };
  const Row rows[] = {
      {"ordinary folder", "/opt/kestrel", "/opt/kestrel/KESTREL.HLP"},
      {"folder ending in a separator", "/opt/kestrel/", "/opt/kestrel/KESTREL.HLP"},
      {"root of the file system", "/", "/KESTREL.HLP"},
      {"drive root with a backslash", "C:\\", "C:\\KESTREL.HLP"},
      {"trailing blanks trimmed", "/opt/kestrel/  ", "/opt/kestrel/KESTREL.HLP"},
  };
  // Joins the folder and KESTREL.HLP with one separator. For example, "/opt/kestrel/  " is trimmed
  // to "/opt/kestrel/", and no second slash is added.
  for (const auto& row : rows) EXPECT_EQ(HelpFilePath(row.folder), row.path) << row.name;
}

TEST_F(FrmChartTest, HelpMenuShowsTheHelpFileOfTheProgramFolder) {
  TempDir dir;
  {
    // The inner scope closes the stream, so the file is on disk before InitHelp looks for it.
    std::ofstream out(dir.file("KESTREL.HLP"), std::ios::binary);
    out << "<html><body><h1>Menus</h1></body></html>";
  }
  // The trailing slash checks that HelpFile does not double it.
  seams_->programFolder = dir.path() + "/";
  InitHelp(chart_);
  EXPECT_EQ(HelpFile(), dir.path() + "/KESTREL.HLP");
  choose("mnuHelpItem", 1);
  // Toolbar button 10 is the Help button.
  chart_->ToolButton(10)->trigger();  // the toolbar's Help button does the same
  // Two entries, one from the menu and one from the toolbar, both naming the same file.
  EXPECT_EQ(seams_->helpOpened, (std::vector<std::string>{dir.path() + "/KESTREL.HLP", dir.path() + "/KESTREL.HLP"}));
  EXPECT_TRUE(seams_->messages.empty());
  // Closing the main window closes the help window.
  chart_->close();
  // The help window is closed once, when the main window closes.
  EXPECT_EQ(seams_->helpCloses, 1);
}

TEST_F(FrmChartTest, MissingHelpFileGivesAMessageAndNoViewer) {
  TempDir dir;
  // No file is written, so help must report it missing; the folder is given without a trailing
  // slash, and the message must still show the joined path.
  seams_->programFolder = dir.path();
  InitHelp(chart_);
  chart_->ToolButton(10)->trigger();
  ASSERT_EQ(seams_->messages.size(), 1u);
  EXPECT_NE(seams_->messages[0].prompt.find(dir.path() + "/KESTREL.HLP"), std::string::npos);
  EXPECT_TRUE(seams_->helpOpened.empty());
}

// F1 opens the help contents from every window: the main window, the editor, a dialog and a box
// inside it; F1 with a modifier and other keys do not.
TEST_F(FrmChartTest, F1OpensTheHelpFromEveryWindow) {
  TempDir dir;
  // The temporary stream is destroyed at the end of the statement, which writes the file before
  // InitHelp.
  std::ofstream(dir.file("KESTREL.HLP"), std::ios::binary) << "<html><body><h1>Menus</h1></body></html>";
  seams_->programFolder = dir.path();
  InitHelp(chart_);
  QWidget* dialog = LoadWindow("frmWaveL");
  ASSERT_NE(dialog, nullptr);
  dialog->show();
  // A line edit in the dialog, so F1 is also tried on a widget inside a window.
  QLineEdit* box = dialog->findChild<QLineEdit*>();
  ASSERT_NE(box, nullptr);
  frmEditor& editor = Editor();
  editor.show();
  struct Row {
    const char* where;
    QWidget* widget;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool opens;
  };
  const Row rows[] = {
      {"main window", chart_, Qt::Key_F1, Qt::NoModifier, true},
      {"editor", &editor, Qt::Key_F1, Qt::NoModifier, true},
      {"dialog", dialog, Qt::Key_F1, Qt::NoModifier, true},
      {"box in the dialog", box, Qt::Key_F1, Qt::NoModifier, true},
      {"shift F1", chart_, Qt::Key_F1, Qt::ShiftModifier, false},
      {"F2", box, Qt::Key_F2, Qt::NoModifier, false},
  };
  for (const Row& row : rows) {
    // Failures below are labelled with the row's place.
    SCOPED_TRACE(row.where);
    seams_->helpOpened.clear();
    // keyClick sends both press and release.
    QTest::keyClick(row.widget, row.key, row.modifiers);
    EXPECT_EQ(seams_->helpOpened.size(), row.opens ? 1u : 0u);
  }
  EXPECT_TRUE(seams_->messages.empty());
  editor.close();
  dialog->close();
}

}  // namespace
}  // namespace kestrel::testing
