// The processing-dialog frame: placement, list entries, box values, source choice, run and end.
#include "processing/dialogs/frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <cmath>
#include <memory>

#include "platform/seams.h"
#include "platform/vbtext.h"
#include "plot/xrdplot.h"
#include "store/plottags.h"
#include "workspace/frmchart.h"
#include "workspace/mainpicture.h"
#include "workspace/windowstate.h"

namespace kestrel::processing {

namespace {

constexpr int kLeft = 600;  // screen pixels of the dialogs' top-left corner
constexpr int kTop = 150;

// Letter of a count curve's single tag in the overlay tags; 0 for any other text.
char LetterOfTag(std::string_view tag) {
  const PlotTagEntry* e = TagEntry(tag);
  return e && e->intensity ? e->letter : 0;
}

SourceChoice Refused(std::string refusal = {}) {
  SourceChoice c;
  c.refused = true;
  c.refusal = std::move(refusal);
  return c;
}

// The dialogs that keep a work copy of their own result curve: the tag of that curve, the
// overlay tag of the work copy, and the letter of the result.
struct WorkCopyRule {
  const char* ownTag;
  const char* copyTag;
  char resultLetter;
};

SourceChoice WithWorkCopy(const WorkCopyRule& rule, std::string_view sourceTag, bool firstRun,
                          std::string_view plotTag) {
  SourceChoice c;
  c.tag = rule.copyTag;
  if (sourceTag == rule.ownTag && firstRun) {
    c.source = IntensityCurve(rule.ownTag);
    c.copyToWorkCopy = true;
    return c;
  }
  if (sourceTag == rule.ownTag || sourceTag == rule.copyTag) {
    if (plotTag != rule.copyTag) return Refused();
    c.source = &S().YYA;
    return c;
  }
  Curve* plain = IntensityCurve(sourceTag);
  if (!plain) return Refused();
  c.source = plain;
  c.tag = std::string(1, LetterOfTag(sourceTag)) + rule.resultLetter;
  return c;
}

}  // namespace

void PlaceOnTop(QWidget* dialog) {
  dialog->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog->move(kLeft, kTop);
}

QComboBox* MakeListBox(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  return box;
}

std::string ListEntry(double value) {
  return platform::ShortForm(value, platform::NumKind::Single);
}

void AppendEntries(QComboBox* box, std::initializer_list<double> values) {
  for (double v : values) box->addItem(QString::fromLatin1(ListEntry(v).c_str()));
}

void AppendEntries(QComboBox* box, double first, double last, double step) {
  // Entries by their rank, so that no sum of steps drifts.
  const long count = static_cast<long>(std::floor((last - first) / step + 0.5)) + 1;
  for (long k = 0; k < count; ++k) {
    box->addItem(QString::fromLatin1(ListEntry(first + static_cast<double>(k) * step).c_str()));
  }
}

std::string BoxText(const QComboBox* box) {
  return box->currentText().toLatin1().toStdString();
}

std::optional<double> TextValue(std::string_view text) {
  try {
    return platform::DialogVal(text);
  } catch (const platform::VbError&) {
    return std::nullopt;
  }
}

std::optional<double> BoxValue(const QComboBox* box) { return TextValue(BoxText(box)); }

std::optional<int16_t> BoxCount(const QComboBox* box) {
  const std::optional<double> v = BoxValue(box);
  if (!v) return std::nullopt;
  try {
    return platform::CInt(*v);
  } catch (const platform::VbError&) {
    return std::nullopt;
  }
}

SourceChoice ChooseSource(SourceKind kind, std::string_view sourceTag, bool firstRun,
                          std::string_view plotTag) {
  switch (kind) {
    case SourceKind::Smoothing:
      return WithWorkCopy({"YYS", "AS", 'S'}, sourceTag, firstRun, plotTag);
    case SourceKind::Noise:
      return WithWorkCopy({"YYR", "AR", 'R'}, sourceTag, firstRun, plotTag);
    case SourceKind::Background: {
      // The background-removed curve is copied into the work copy at every run.
      if (sourceTag == "YYC") {
        SourceChoice c;
        c.source = &S().YYC;
        c.copyToWorkCopy = true;
        c.tag = "AB";
        return c;
      }
      Curve* plain = IntensityCurve(sourceTag);
      if (!plain) return Refused();
      SourceChoice c;
      c.source = plain;
      c.tag = std::string(1, LetterOfTag(sourceTag)) + 'B';
      return c;
    }
    case SourceKind::Alpha2: {
      if (sourceTag == "YYK") return Refused("K-alpha2 has been stripped already!");
      Curve* plain = IntensityCurve(sourceTag);
      if (!plain) return Refused();
      SourceChoice c;
      c.source = plain;
      c.tag = std::string(1, LetterOfTag(sourceTag)) + 'K';
      return c;
    }
    case SourceKind::Derivative:
    case SourceKind::Peak: {
      Curve* plain = IntensityCurve(sourceTag);
      if (!plain) return Refused();
      SourceChoice c;
      c.source = plain;
      c.tag = kind == SourceKind::Derivative ? std::string("YYD") : std::string(sourceTag);
      return c;
    }
  }
  return Refused();
}

// The dialogs are windows of their own that belong to the main window: they stay above it and
// go with it.
FrameDialog::FrameDialog(const FrameSpec& spec) : QWidget(FrmChart::Instance()), spec_(spec) {
  setObjectName(QString::fromLatin1(spec.name));
  setWindowTitle(QString::fromLatin1(spec.caption));
  setAttribute(Qt::WA_DeleteOnClose);
  PlaceOnTop(this);
}

void FrameDialog::Unload() {
  close();
  W().DialogActive = false;
}

void FrameDialog::closeEvent(QCloseEvent* event) {
  event->accept();
  // The next opening loads a fresh dialog; this one, deleted later, is no longer found by name.
  setObjectName(QString());
}

void FrameDialog::RefuseSource(const SourceChoice& choice) {
  platform::MsgBox(choice.refusal.empty() ? std::string(spec_.refusal) : choice.refusal,
                   platform::vbOKOnly);
  Unload();
}

void FrameDialog::FrameRun(const std::function<bool(const Curve& source)>& routine) {
  State& s = S();
  const std::string tag = runFlag_ ? sourceTag_ : s.PlotTag;
  Hourglass busy(this);
  const SourceChoice choice = ChooseSource(spec_.kind, tag, !runFlag_, s.PlotTag);
  if (choice.refused) {
    RefuseSource(choice);
    return;
  }
  // The work copy is made only once the routine has accepted its arguments.
  std::unique_ptr<Curve> copy;
  const Curve* source = choice.source;
  if (choice.copyToWorkCopy) {
    copy = std::make_unique<Curve>();
    for (long i = 1; i <= s.Npts; ++i) (*copy)(i) = (*choice.source)(i);
    source = copy.get();
  }
  if (!routine(*source)) return;
  if (copy) {
    for (long i = 1; i <= s.Npts; ++i) s.YYA(i) = (*copy)(i);
    source = &s.YYA;
  }
  PlotOverlay(*source, s.*(spec_.shown));
  s.PlotTag = choice.tag;
  if (!runFlag_) FixSourceTag(tag);
  s.*(spec_.resultFlag) = true;
  if (spec_.plotItem >= 0) EnablePlotItem(spec_.plotItem);
  s.SinglePlot = false;
}

void FrameDialog::FrameEnd() {
  State& s = S();
  if (s.*(spec_.resultFlag)) {
    PlotAlone(s.*(spec_.result));
    s.PlotTag = spec_.singleTag;
    s.SinglePlot = true;
  }
  Unload();
}

Hourglass::Hourglass(QWidget* w) : w_(w) { w_->setCursor(Qt::WaitCursor); }
Hourglass::~Hourglass() { w_->unsetCursor(); }

void EnablePlotItem(int item) {
  if (FrmChart* chart = FrmChart::Instance()) {
    if (QAction* a = chart->MenuItem("mnuPlot", item)) a->setEnabled(true);
  }
}

void PlotAlone(const Curve& y) {
  if (platform::Canvas* picture = MainPicture()) XRDPlot(*picture, y);
}

void PlotOverlay(const Curve& first, const Curve& second) {
  if (platform::Canvas* picture = MainPicture()) ComparePlot(*picture, first, second);
}

}  // namespace kestrel::processing
