// The four peak-search dialogs: their boxes and defaults, Show (search, ticks, tag) and OK (the
// peak listing, or first the wavelength dialog).
#include "processing/dialogs/frmpeak.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/seams.h"
#include "processing/dialogs/listpeaks.h"
#include "workspace/openers.h"

namespace kestrel::processing {

namespace {

constexpr const char* kMsgPointsRange = "The point count must be an odd number from 3 to 105.";
constexpr const char* kMsgLimitRange = "The limit typed is out of range.";
constexpr const char* kPointsTip = "Input Point Number for FWHM.";

// Peak dialogs pass no result members and an empty tag; their flag is PeaksValid, so the frame
// draws no result curve for them.
constexpr FrameSpec PeakSpec(const char* name, const char* caption) {
  return FrameSpec{name, caption, SourceKind::Peak, kMsgPeakRefusal, nullptr, nullptr,
                   &State::PeaksValid, -1, ""};
}

}  // namespace

// The grid is created in the base class, so the constructors of derived classes can add rows to it
// through AddBox and AddButtons.
PeakDialog::PeakDialog(const FrameSpec& spec) : FrameDialog(spec) {
  grid_ = new QGridLayout(this);
  grid_->setSizeConstraint(QLayout::SetFixedSize);
}

// Each call fills row rows_, with the label in column 0 and the box in column 1, then moves to the
// next row. The order of calls decides the order of rows.
QComboBox* PeakDialog::AddBox(const char* name, const char* label, const char* labelName) {
  auto* caption = new QLabel(QString::fromLatin1(label), this);
  caption->setObjectName(QString::fromLatin1(labelName));
  QComboBox* box = MakeListBox(this, name);
  grid_->addWidget(caption, rows_, 0);
  grid_->addWidget(box, rows_, 1);
  ++rows_;
  return box;
}

// The buttons take the current row without advancing it, so this must follow the last AddBox.
void PeakDialog::AddButtons() {
  cmdPeak = new QPushButton(QStringLiteral("Show"), this);
  cmdPeak->setObjectName(QStringLiteral("cmdPeak"));
  CmdOK = new QPushButton(QStringLiteral("OK"), this);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));
  grid_->addWidget(cmdPeak, rows_, 0);
  grid_->addWidget(CmdOK, rows_, 1);
  connect(cmdPeak, &QPushButton::clicked, this, [this] { cmdPeak_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

// The output parameter changes only on success; on failure the message shows and the old value
// stays.
bool PeakDialog::ReadPoints(const QComboBox* box, int16_t& points) {
  const std::optional<int16_t> v = BoxCount(box);
  if (!v) {
    platform::MsgBox(kMsgPointsRange, platform::vbOKOnly);
    return false;
  }
  points = *v;
  return true;
}

bool PeakDialog::ReadFraction(const QComboBox* box, float& fraction) {
  const std::optional<double> v = BoxValue(box);
  if (!v) {
    platform::MsgBox(kMsgLimitRange, platform::vbOKOnly);
    return false;
  }
  // The percent becomes a fraction: 1.5 gives 0.015 and 1.0 gives 0.01.
  fraction = static_cast<float>(*v * 0.01);
  return true;
}

bool PeakDialog::ReadPlain(const QComboBox* box, float& value) {
  const std::optional<double> v = BoxValue(box);
  if (!v) {
    platform::MsgBox(kMsgLimitRange, platform::vbOKOnly);
    return false;
  }
  // The value is taken as typed, with no percent scaling: a noise factor of 3 stays 3.
  value = static_cast<float>(*v);
  return true;
}

const char* PeakDialog::DefaultPoints(const char* atStep002, const char* otherwise) {
  // The test is an exact float comparison with 0.02f; any other step takes the second text.
  return S().StepSize == 0.02f ? atStep002 : otherwise;
}

void PeakDialog::cmdPeak_Click() {
  // Unreadable boxes stop the click before the hourglass and before any source is chosen.
  if (!ReadBoxes()) return;
  Hourglass busy(this);
  State& s = S();
  // The first Show starts from the current plot tag. Later ones start from SourceTag(), so they
  // keep working from the same curve even after PlotTag changes below.
  const std::string tag = RunFlag() ? SourceTag() : s.PlotTag;
  const SourceChoice choice = ChooseSource(SourceKind::Peak, tag, !RunFlag(), s.PlotTag);
  if (choice.refused) {
    RefuseSource(choice);
    return;
  }
  // A search that failed has shown its message; its list does not belong to the curve. One
  // that stopped with its own message keeps the entries it registered, and they do.
  const SearchStatus status = Search(*choice.source);
  // PeaksValid is false only for a failed search; a search that stopped early still counts as
  // valid.
  s.PeaksValid = status != SearchStatus::Failed;
  PlotAlone(*choice.source);
  s.PlotTag = choice.tag;
  // Only the first Show hands its tag to FixSourceTag.
  if (!RunFlag()) FixSourceTag(tag);
  s.SinglePlot = true;
}

void PeakDialog::CmdOK_Click() {
  // The dialog unloads first. A zero wavelength then opens frmWaveL instead of the peak listing.
  Unload();
  if (S().WaveLength != 0) {
    ListPeaks();
  } else {
    ShowWindow("frmWaveL");
  }
}

FrmPeak1::FrmPeak1() : PeakDialog(PeakSpec("FrmPeak1", "Peak Search 1 ")) {
  CmbPoint = AddBox("CmbPoint", "Select Points", "LblPoint");
  CmbThresh = AddBox("CmbThresh", "Intensity Limit (%)", "LblThresh");
  AddButtons();
  // The label is found by the object name that AddBox gave it, so the tooltip depends on that name
  // staying "LblPoint".
  findChild<QLabel*>(QStringLiteral("LblPoint"))->setToolTip(QString::fromLatin1(kPointsTip));
  AppendEntries(CmbPoint, 3, 105, 2);
  AppendEntries(CmbThresh, 0.5, 19.5, 1);
  // A step of 0.02 gives "11" points, and any other step gives "25".
  CmbPoint->setEditText(QString::fromLatin1(DefaultPoints("11", "25")));
  CmbThresh->setEditText(QStringLiteral("1.5"));
}

bool FrmPeak1::ReadBoxes() {
  // && stops at the first box that fails, so only one message appears and later fields keep their
  // old values.
  return ReadPoints(CmbPoint, points_) && ReadFraction(CmbThresh, intensityLimit_);
}

SearchStatus FrmPeak1::Search(const Curve& source) {
  return PeakSearch1(source, points_, intensityLimit_);
}

frmPeak2::frmPeak2() : PeakDialog(PeakSpec("frmPeak2", "Peak Search 2 ")) {
  CmbPoint = AddBox("CmbPoint", "Select Points", "LblPoint");
  CmbThresh = AddBox("CmbThresh", "Intensity Limit(% )", "LblThresh");
  CmbDhl = AddBox("CmbDhl", "Derivative Limit(%)", "LblDhl");
  AddButtons();
  findChild<QLabel*>(QStringLiteral("LblPoint"))->setToolTip(QString::fromLatin1(kPointsTip));
  AppendEntries(CmbPoint, 3, 105, 2);
  AppendEntries(CmbThresh, 0.5, 20.5, 1);
  AppendEntries(CmbDhl, 0, 25, 1);
  CmbPoint->setEditText(QString::fromLatin1(DefaultPoints("7", "15")));
  CmbThresh->setEditText(QStringLiteral("1"));
  CmbDhl->setEditText(QStringLiteral("1.0"));
}

bool frmPeak2::ReadBoxes() {
  return ReadPoints(CmbPoint, points_) && ReadFraction(CmbThresh, intensityLimit_) &&
         ReadFraction(CmbDhl, derivLimit_);
}

SearchStatus frmPeak2::Search(const Curve& source) {
  return PeakSearch2(source, points_, intensityLimit_, derivLimit_);
}

frmPeak3::frmPeak3() : PeakDialog(PeakSpec("frmPeak3", "Peak Search 3")) {
  CmbIntLimit = AddBox("CmbIntLimit", "Intensity Limit(%)", "LblIntLimit");
  CmbAreaLimit = AddBox("CmbAreaLimit", "Area Limit(%)", "LblAreaLimit");
  CmbNoiseLimit = AddBox("CmbNoiseLimit", "Noise Factor", "LblNoiseLimit");
  AddButtons();
  // Both limit lists run from 0.1 to 5.0 in steps of 0.1, and are read later as percents.
  AppendEntries(CmbIntLimit, 0.1, 5.0, 0.1);
  AppendEntries(CmbAreaLimit, 0.1, 5.0, 0.1);
  AppendEntries(CmbNoiseLimit, 1, 20, 1);
  CmbIntLimit->setEditText(QStringLiteral("1.0"));
  CmbAreaLimit->setEditText(QStringLiteral("1.0"));
  CmbNoiseLimit->setEditText(QStringLiteral("3"));
}

bool frmPeak3::ReadBoxes() {
  // The noise factor is read plain, while the two limits are scaled from percent.
  return ReadFraction(CmbIntLimit, intensityLimit_) && ReadFraction(CmbAreaLimit, areaLimit_) &&
         ReadPlain(CmbNoiseLimit, noiseFactor_);
}

SearchStatus frmPeak3::Search(const Curve& source) {
  return PeakSearch3(source, noiseFactor_, intensityLimit_, areaLimit_);
}

frmPeak4::frmPeak4() : PeakDialog(PeakSpec("frmPeak4", "Peak Search")) {
  CmbPoint = AddBox("CmbPoint", "Select Points", "LblPoint");
  CmbThresh = AddBox("CmbThresh", "Intensity Limit (%)", "LblThresh");
  CmbDhl = AddBox("CmbDhl", "Area Limit(%)", "LblDhl");
  AddButtons();
  findChild<QLabel*>(QStringLiteral("LblPoint"))->setToolTip(QString::fromLatin1(kPointsTip));
  AppendEntries(CmbPoint, 3, 105, 2);
  AppendEntries(CmbThresh, 0.5, 20.5, 1);
  AppendEntries(CmbDhl, 0.5, 20.5, 1);
  CmbPoint->setEditText(QString::fromLatin1(DefaultPoints("7", "15")));
  CmbThresh->setEditText(QStringLiteral("1"));
  CmbDhl->setEditText(QStringLiteral("1"));
}

bool frmPeak4::ReadBoxes() {
  return ReadPoints(CmbPoint, points_) && ReadFraction(CmbThresh, intensityLimit_) &&
         ReadFraction(CmbDhl, areaLimit_);
}

SearchStatus frmPeak4::Search(const Curve& source) {
  // This search also takes the shared derivative curve YYD, alongside the chosen source.
  return PeakSearchZC(source, S().YYD, points_, intensityLimit_, areaLimit_);
}

}  // namespace kestrel::processing
