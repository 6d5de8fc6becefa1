// The data grid "Data List": two columns, x by the mask "###.0000" and the counts of the curve on show.
#include "workspace/dataform.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/seams.h"
#include "platform/vbtext.h"
#include "workspace/frmchart.h"
#include "store/plottags.h"
#include "store/state.h"

namespace kestrel {

namespace {
// Design sizes are in twips and are divided by this to get pixels, truncating: 4170 / 15 gives a
// width of 278.
constexpr int kTwipsPerPixel = 15;
}

// Example: 12345678 gives "1.234568E+07", 1234.5 gives "1234.5", 100 gives "100", 0.5 gives "0.5"
// and 0.00001 gives "1E-05".
std::string GridCountText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  // Zero is answered here, before the scientific text is taken apart; -0 also compares equal to 0
  // and so gives "0".
  if (value == 0) return "0";
  // Seven significant digits: d.dddddde+XX, locale-independent.
  char buf[32];
  // Scientific form with precision 6 gives one digit, a point, six digits and an exponent, so the
  // value is rounded to 7 significant digits.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 6);
  std::string sci(buf, res.ptr);
  // With the sign gone, sci[0] is the leading digit and sci[1] is the point, so the slices below
  // work at fixed positions.
  const bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  const auto e = sci.find('e');
  // The leading digit plus the e - 2 fraction digits between the point and the 'e'; trailing zeros
  // are then cut, so 1.000000e+02 leaves "1".
  std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);  // 7 digits
  const int exponent = std::stoi(sci.substr(e + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  // Exponent 7 or more would need eight or more integer digits, and -5 or less is below 1E-04, so
  // both get exponent form.
  if (exponent >= 7 || exponent <= -5) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    const int mag = exponent < 0 ? -exponent : exponent;
    out += exponent < 0 ? "E-" : "E+";
    // The exponent is padded to at least two digits: exponent -5 gives "E-05".
    if (mag < 10) out += "0";
    out += std::to_string(mag);
  } else if (exponent >= 0) {
    // Example: 1.2345e+03 gives intDigits 4 and digits "12345", so the point goes after "1234";
    // digits "1" with exponent 2 is padded to "100".
    const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      out = digits + std::string(intDigits - digits.size(), '0');
    } else {
      out = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
    }
  } else {
    // A negative exponent puts -exponent-1 zeros after "0.": exponent -3 with digits "25" gives
    // "0.0025".
    out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  return negative ? "-" + out : out;
}

Dataform::Dataform() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("Dataform"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Data List"));
  // 4170 x 5550 twips gives a 278 x 370 pixel window, then centred on the primary screen's free
  // area.
  resize(4170 / kTwipsPerPixel, 5550 / kTwipsPerPixel);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->setGeometry(120 / kTwipsPerPixel, 120 / kTwipsPerPixel, 3960 / kTwipsPerPixel, 5280 / kTwipsPerPixel);
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The grid is filled inside the constructor, so it is complete before the window is first shown.
  Form_Load();
}

// FrmChart::Instance is a guarded pointer that is null once the main window is gone, so nothing is
// shown then.
Dataform::~Dataform() {
  if (FrmChart* main = FrmChart::Instance()) main->show();
}

void Dataform::Form_Load() {
  const State& s = S();
  // Npts is clamped to 0..kMaxPoints, so a negative count gives no data rows; row 0 holds the
  // headers, hence rows + 1.
  const int rows = std::clamp<int>(s.Npts, 0, static_cast<int>(kMaxPoints));
  grid_->setColumnCount(2);
  grid_->setRowCount(rows + 1);
  // 1500 twips gives columns 100 pixels wide.
  for (int c = 0; c < 2; ++c) grid_->setColumnWidth(c, 1500 / kTwipsPerPixel);
  auto put = [this](int row, int col, const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromLatin1(text.c_str()));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->setItem(row, col, item);
  };

  put(0, 1, "Count");
  platform::MsgBox("Please wait while loading data to dataform! ");
  put(0, 0, s.EnergyDispersive ? "E(KeV)" : "2Theta");
  // Points are indexed from 1, matching grid rows 1..rows under the header row.
  for (int i = 1; i <= rows; ++i) put(i, 0, platform::FormatMask(s.XX(i), "###.0000"));

  // A plot tag without an intensity curve gives null; then the count column keeps only its header.
  const Curve* counts = IntensityCurve(s.PlotTag);
  if (!counts) {
    platform::MsgBox(" Only intensity data can be seen!");
    return;
  }
  for (int i = 1; i <= rows; ++i) put(i, 1, GridCountText((*counts)(i)));
}

}  // namespace kestrel
