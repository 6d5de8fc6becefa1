// The calculator front-end dialog: the card deck shown in the text editor, both calculator
// stages run from their shared libraries, and the stage-2 listing shown in the editor.
#include "lattice/frmzerk.h"

#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/forms.h"
#include "platform/library.h"
#include "platform/seams.h"
#include "workspace/frmeditor.h"
#include "workspace/openers.h"

namespace kestrel::lattice {

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The ordinary file in the current directory that `name` names when letter case is ignored:
// the exact spelling when it exists, else the first other spelling in name order.
std::optional<fs::path> FindCaseless(const std::string& name) {
  std::error_code ec;
  const fs::path exact(name);
  if (fs::is_regular_file(exact, ec)) return exact;
  const std::string wanted = Lower(name);
  std::vector<fs::path> found;
  for (fs::directory_iterator it(fs::current_path(ec), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (Lower(entry) == wanted && it->is_regular_file(ec)) found.push_back(it->path().filename());
  }
  if (found.empty()) return std::nullopt;
  std::sort(found.begin(), found.end());
  return found.front();
}

}  // namespace

bool CaselessFileExists(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;  // hidden files do not count
  return FindCaseless(name).has_value();
}

std::optional<std::string> ReadCaselessFile(const std::string& name) {
  const auto path = FindCaseless(name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

frmZERK::frmZERK() {
  setObjectName(QStringLiteral("frmZERK"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("ZERK"));
  platform::ResizeTwips(this, 3600, 1500);

  CmdEditZerk = new QPushButton(QStringLiteral("Edit Zerk.dat"), this);
  CmdEditZerk->setObjectName(QStringLiteral("CmdEditZerk"));
  platform::PlaceTwips(CmdEditZerk, 240, 360, 1440, 495);
  CmdZerk = new QPushButton(QStringLiteral("Start Zerk"), this);
  CmdZerk->setObjectName(QStringLiteral("CmdZerk"));
  platform::PlaceTwips(CmdZerk, 1860, 360, 1440, 495);

  connect(CmdEditZerk, &QPushButton::clicked, this, [this] { CmdEditZerk_Click(); });
  connect(CmdZerk, &QPushButton::clicked, this, [this] { CmdZerk_Click(); });
  Form_Load();
  platform::CenterOnScreen(this);
}

void frmZERK::Form_Load() {
  CmdEditZerk->setEnabled(true);
  CmdZerk->setEnabled(false);
}

void frmZERK::CmdEditZerk_Click() {
  // The deck is looked for before the editor is referred to, so in the directory that is
  // current now; loading the editor may then make the program's folder current.
  std::optional<std::string> deck;
  if (CaselessFileExists("zerk.dat")) {
    deck = ReadCaselessFile("Zerk.dat");
    if (!deck) {
      platform::MsgBox("Zerk.dat cannot be read.", platform::vbExclamation);
      return;
    }
  } else {
    platform::MsgBox("there is no zerk.dat file! ", platform::vbOKOnly);
  }
  frmEditor& editor = Editor();
  if (deck) editor.SetText(*deck);
  editor.SetCaption("Zerk.dat");
  editor.show();
  editor.raise();
  CmdZerk->setEnabled(true);
}

void frmZERK::CmdZerk_Click() {
  // Both entries are bound before either stage runs, so that a missing stage 2 does not leave
  // a fresh intermediate file behind without its listing.
  const platform::ProcedureBinding stage1 = platform::BindProcedure(kStage1Library, kStage1Entry);
  if (!stage1.ok()) {
    platform::MsgBox(stage1.message, platform::vbExclamation);
    return;
  }
  const platform::ProcedureBinding stage2 = platform::BindProcedure(kStage2Library, kStage2Entry);
  if (!stage2.ok()) {
    platform::MsgBox(stage2.message, platform::vbExclamation);
    return;
  }
  stage1.entry();
  stage2.entry();

  const std::optional<std::string> listing = ReadCaselessFile("Zerk.out");
  if (!listing) {
    platform::MsgBox("The listing Zerk.out cannot be opened.", platform::vbExclamation);
    return;
  }
  frmEditor& editor = Editor();
  editor.SetText(*listing);
  editor.SetCaption("Zerk.out");
  editor.show();
  editor.raise();
}

void RegisterCalculatorDialog() {
  SetWindowMaker("frmZERK", [] { return static_cast<QWidget*>(new frmZERK()); });
}

}  // namespace kestrel::lattice
