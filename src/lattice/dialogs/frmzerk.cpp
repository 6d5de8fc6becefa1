// The calculator front-end dialog: the card deck shown in the text editor, both calculator
// stages run from their shared libraries in the calculator's folder, and the listings of the
// run shown in the editor.
//
// The calculator's files live in one folder (the program's folder when it can be written, else
// the user's data folder); the dialog makes it the current directory while the stages run,
// since they open their files by bare name. Deck and listings are looked up by the same
// case-insensitive lookup and spellings as the stages use, so the deck shown is the deck
// computed and the listing shown is the listing this run wrote.
#include "lattice/dialogs/frmzerk.h"

#include <QLabel>
#include <QPushButton>
#include <optional>
#include <string>

#include "calculator/seqfile.h"  // the calculator's file names and their lookup
#include "lattice/calcfolder.h"
#include "platform/atomicfile.h"
#include "platform/forms.h"
#include "platform/library.h"
#include "platform/seams.h"
#include "platform/textio.h"  // ReadFileBytes
#include "workspace/frmeditor.h"
#include "workspace/openers.h"

namespace kestrel::lattice {

namespace {

namespace fs = std::filesystem;

// The current directory for the length of a run, given back afterwards.
class CurrentFolder {
 public:
  explicit CurrentFolder(const fs::path& folder) {
    previous_ = fs::current_path(ec_);
    fs::current_path(folder, ec_);
  }
  ~CurrentFolder() {
    std::error_code ignored;
    if (!previous_.empty()) fs::current_path(previous_, ignored);
  }
  bool ok() const { return !ec_; }

 private:
  fs::path previous_;
  std::error_code ec_;
};

// The file `name` of the folder as the stages find it, and its identity now.
struct Listing {
  std::optional<fs::path> path;
  std::optional<FileIdentity> identity;
};

Listing Look(const fs::path& folder, const char* name) {
  Listing listing;
  listing.path = calc::FindCaseless(folder, name);
  if (listing.path) listing.identity = IdentityOf(*listing.path);
  return listing;
}

// The listing's text when this run wrote it (it is new or another file than before).
std::optional<std::string> WrittenByThisRun(const fs::path& folder, const char* name, const Listing& before) {
  const Listing after = Look(folder, name);
  if (!after.identity || after.identity == before.identity) return std::nullopt;
  return platform::ReadFileBytes(after.path->string());
}

// The listing of a run replaces the editor's text; the question about typed text came before
// the run.
void ShowListing(const std::string& text, const char* caption) {
  frmEditor& editor = Editor();
  editor.SetText(text);
  editor.SetCaption(caption);
  editor.show();
  editor.raise();
}

}  // namespace

frmZERK::frmZERK() {
  setObjectName(QStringLiteral("frmZERK"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("ZERK"));
  platform::ResizeTwips(this, 3600, 1980);

  CmdEditZerk = new QPushButton(QStringLiteral("Edit Zerk.dat"), this);
  CmdEditZerk->setObjectName(QStringLiteral("CmdEditZerk"));
  platform::PlaceTwips(CmdEditZerk, 240, 360, 1440, 495);
  CmdZerk = new QPushButton(QStringLiteral("Start Zerk"), this);
  CmdZerk->setObjectName(QStringLiteral("CmdZerk"));
  platform::PlaceTwips(CmdZerk, 1860, 360, 1440, 495);
  LblFolder = new QLabel(this);
  LblFolder->setObjectName(QStringLiteral("LblFolder"));
  LblFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  platform::PlaceTwips(LblFolder, 240, 1020, 3120, 600);
  LblFolder->setWordWrap(true);

  connect(CmdEditZerk, &QPushButton::clicked, this, [this] { CmdEditZerk_Click(); });
  connect(CmdZerk, &QPushButton::clicked, this, [this] { CmdZerk_Click(); });
  Form_Load();
  platform::CenterOnScreen(this);
}

void frmZERK::Form_Load() {
  CmdEditZerk->setEnabled(true);
  CmdZerk->setEnabled(false);
  std::error_code ec;
  folder_ = fs::absolute(CalculatorFolder(fs::path(platform::AppPath())), ec);
  LblFolder->setText(QStringLiteral("Folder: ") + QString::fromStdString(folder_.string()));
  LblFolder->setToolTip(QString::fromStdString(folder_.string()));
}

void frmZERK::CmdEditZerk_Click() {
  // The deck replaces the editor's text: text typed there is saved or given up first, and a
  // Cancel leaves everything as it is.
  if (!MayDiscardEditorText()) return;
  if (const std::string problem = EnsureFolder(folder_); !problem.empty()) {
    platform::MsgBox("The calculator's folder " + folder_.string() + " cannot be made: " + problem,
                     platform::vbExclamation);
    return;
  }
  std::optional<std::string> deck;
  fs::path deckPath = folder_ / calc::kDeckFile;
  if (const std::optional<fs::path> found = calc::FindCaseless(folder_, calc::kDeckFile)) {
    deckPath = *found;
    deck = platform::ReadFileBytes(deckPath.string());
    if (!deck) {
      platform::MsgBox("The card deck " + deckPath.string() + " cannot be read.", platform::vbExclamation);
      return;
    }
  } else if (platform::AtomicWrite(deckPath.string(), ExampleDeck()).ok()) {
    deck = ExampleDeck();
    platform::MsgBox("there is no zerk.dat file! \r(looked in " + folder_.string() + ")\rAn example deck (rock salt, NaCl) "
                     "has been copied to " + deckPath.string() + ".",
                     platform::vbOKOnly);
  } else {
    platform::MsgBox("there is no zerk.dat file! \r(looked in " + folder_.string() + ")", platform::vbOKOnly);
  }
  frmEditor& editor = Editor();
  // Without a deck the editor keeps its text, and its caption: that text is no deck.
  if (deck) {
    editor.SetText(*deck);
    editor.RememberShownFile(deckPath.string());
    editor.SetCaption("Zerk.dat");
  }
  // Save As of the deck starts in the calculator's folder, under the deck's name.
  editor.CMDialog1.InitDir = folder_.string();
  editor.CMDialog1.FileName = deckPath.string();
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
  if (const std::string problem = EnsureFolder(folder_); !problem.empty()) {
    platform::MsgBox("The calculator's folder " + folder_.string() + " cannot be made: " + problem,
                     platform::vbExclamation);
    return;
  }

  // The stages read the deck from disk, and the listing then replaces the editor's text:
  // changes typed into the deck (written back to it on Yes), or any other text typed there, are
  // saved first or dropped knowingly; a Cancel runs nothing.
  if (!MayDiscardEditorText()) return;

  const Listing stage1Before = Look(folder_, calc::kStage1ListingFile);
  const Listing stage2Before = Look(folder_, calc::kListingFile);
  bool stage1Completed = false;
  {
    const CurrentFolder inFolder(folder_);
    if (!inFolder.ok()) {
      platform::MsgBox("The calculator's folder " + folder_.string() + " cannot be entered.", platform::vbExclamation);
      return;
    }
    stage1.entry();
    // Stage 1 leaves no intermediate file when it could not run the deck.
    stage1Completed = calc::FindCaseless(folder_, calc::kIntermediateFile).has_value();
    stage2.entry();
  }

  const std::optional<std::string> stage1Text = WrittenByThisRun(folder_, calc::kStage1ListingFile, stage1Before);
  const std::optional<std::string> stage2Text =
      stage1Completed ? WrittenByThisRun(folder_, calc::kListingFile, stage2Before) : std::nullopt;
  if (stage1Completed && !stage2Text) {
    platform::MsgBox("The listing " + stage2Before.path.value_or(folder_ / calc::kListingFile).string() +
                         " could not be written by this run; no older listing is shown.",
                     platform::vbExclamation);
  }
  if (!stage1Text && !stage2Text) {
    if (stage1Completed) return;
    platform::MsgBox("The listing " + (folder_ / calc::kStage1ListingFile).string() + " could not be written by this run.",
                     platform::vbExclamation);
    return;
  }
  // Stage 1's card echo and messages come first; when it stopped, its listing stands alone.
  ShowListing(stage1Text.value_or("") + stage2Text.value_or(""), "Zerk.out");
}

}  // namespace kestrel::lattice
