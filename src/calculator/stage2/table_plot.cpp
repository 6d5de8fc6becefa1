// Tabular reflection list in three layouts, line-printer plot of the pattern, side-file lines.
#include <algorithm>
#include <cmath>

#include "calculator/fmtmask.h"
#include "calculator/stage2/listing.h"

namespace kestrel::calc::trmx {

namespace {

// Lines per page of the table. Starting the row counter at this value makes the first row write a
// header, and a new header follows every kPageLines rows after that.
constexpr int kPageLines = 60;

// A whole-valued real index or multiplicity as an integer (bounded by the generation limits).
int Whole(float value) {
  // Non-finite or very large values give 0 rather than an undefined cast to int. Other values
  // round to the nearest whole number, so 2.9999 gives 3.
  if (!std::isfinite(value) || std::fabs(value) > 1.0e8f) return 0;
  return static_cast<int>(std::lround(value));
}

// Angle of the point (x, y) in degrees, from -180 to 180 through atan2; for example Degrees(1, 0)
// is 90.
double Degrees(double y, double x) { return std::atan2(y, x) * 360.0 / kTwoPi; }

// Header and row formats of the three layouts chosen by LMODE: 0, 1, and any other value.
// WriteTable is not called for LMODE 3, so the last pair serves only LMODE 2. Header 0 takes two
// A3 words that name the position column.
const char kTableHeader0[] =
    "(/,'1 H  K  L  THETA  ',2A3,' D VALUE  1/D**2 SIN2*1000  H  K  L INTENSITY         /F(HKL)/       A(HKL)      B(HKL) PHA.ANG. MULT   LPG',/)";
const char kTableLine0[] =
    "(3I3,2F7.2,F9.4,1X,F7.4,3P,F9.2,1X,3I3,0P,F10.1,0P,F17.1,0P,2F13.2,0P,F8.2,I3,0P,F7.2)";
const char kTableHeader1[] =
    "(/,'1 H  K  L    THETA  SIN2*1000 INT.SCALED   INTENSITY UNSCALED           /F(HKL)/        A(HKL)        B(HKL) PHA.ANG. MULT    LPG ',/)";
const char kTableLine1[] = "(3I3,F9.2,3P,1F10.2,0P,F10.1,0P,F22.1,0P,F20.1,0P,2F14.2,0P,F8.2,I3,0P,F8.2)";
const char kTableHeader2[] =
    "('1',' H  K  L THETA  MM     D     SIN2   H  K  L INTENS    F+(HKL)    F-(HKL)  A+(HKL)  A-(HKL)  B+(HKL)  B-(HKL) PHA+  PHA- MULT   LPG ',/)";
const char kTableLine2[] = "(3I3,2F6.1,F8.4,3P,F6.1,3I3,0P,F7.1,0P,2F11.1,0P,4F9.1,0P,2F6.1,I3,F7.2)";

const char kColumnExplanation[] =
    "(/,/,' THE COLUMNS CONTAIN',/,/,' MILLER INDICES (HKL)',/,' BRAGG ANGLE (THETA)',/,' ANGLE (2THETA) OR THE DISTANCE IN MM OF A LINE FROM THE ORIGIN (MM)',/,' D-VALUE AND/OR 1/D**2   ',/,' SQUARE OF SINE (THETA)  MULTIPLIED BY 1000 (SIN2*1000)   ',/,' INTENSITY OF A POWDER LINE, SCALED TO 1000 OR UNSCALED   (INTENSITY OR INTENSITY UNSCALED)',/,' STRUCTURE FACTOR  (/F(HKL)/)          ',/,' REAL AND IMAGINARY PART OF STRUCTURE FACTOR (A(HKL),B(HKL))',/,' PHASE ANGLE (PHA.ANG.)',/,' MULTIPLICITY OF THE POWDER LINE (MULT) ',/,' LORENTZ-POLARISATION FACTOR FOR X RAY DIFFRACTION, OR LORENTZ FACTOR FOR NEUTRON DIFFRACTION (LPG)',/,/,' THE EXACT NUMBER OF COLUMNS DEPENDS ON THE INPUT VARIABLES SYMLP,NORM,IANO ON THE CONDIT CARD',/,' IN THE CASE OF ANOMALOUS DISPERSION THE STRUCTURE FACTORS AND PHASE ANGLES ARE LISTED SEPARATELY',/,' FOR THE ANTIREFLECTIONS (/F+(HKL)/,/F-(HKL)/,A+(HKL),A-(HKL),B+(HKL),B-(HKL),PHA+,PHA-) /',/,/,/,/,/,/)";

const char kPlotExplanation[] =
    "(/,/,' THE POWDER PATTERN WILL BE GIVEN IN STEPS OF,',F7.4,' THETA',/,/,' THE THETA VALUES INDICATED ARE THE CENTRES OF THE INTERVALS ',/,/,' EACH LINE CONTAINS FROM THE LEFT TO THE RIGHT    ',/,/,' THE MILLER INDICES OF THE STRONGEST REFLECTION CONTRIBUTING TO THE INTENSITY   ( H K L )   ',/,' THE NUMBER OF REFLECTIONS FALLING IN THE INTERVAL (N)',/,' THE THETA VALUE OF THE CENTER OF THE INTERVAL  (THETA) ',/,' THE INTENSITY OF THE SUM OF ALL REFLECTIONS FALLING IN THE INTERVAL (MAXIMUM=100 ASTERISKS)')";

// Writes the side-file header once, the column explanation once, then one listing row and one
// side-file line per reflection. table[j] and values[j] must describe the same reflection, and the
// loop stops at the shorter vector.
void WriteTable(const JobBlock& job, const std::vector<Reflection>& table, const std::vector<ReflectionValues>& values,
                float IMAX, ListingSink& listing, ListingSink& fin) {
  const bool anomalous = job.ANOM != 0.0f;
  const bool guinier = job.IGEOM == 3 || job.IGEOM == 4;
  const float diameter = CameraDiameter(job.IGEOM);
  Write(fin, "(A)", {ListDirected({" H  K  L   THETA   INTENSITY    SUM F   SUM F^2"})});
  Write(listing, kColumnExplanation);
  int counter = kPageLines;
  for (std::size_t j = 0; j < table.size() && j < values.size(); ++j) {
    const Reflection& r = table[j];
    const ReflectionValues& v = values[j];
    if (counter == kPageLines) {
      switch (job.LMODE) {
        case 0:
          // Guinier geometries label the position column " MM"; the others split "2THETA" into two
          // three-character words.
          Write(listing, kTableHeader0, guinier ? std::vector<FItem>{" MM", "   "} : std::vector<FItem>{"2TH", "ETA"});
          break;
        case 1: Write(listing, kTableHeader1); break;
        default: Write(listing, kTableHeader2); break;
      }
      counter = 0;
    }
    const int h = Whole(r.h), k = Whole(r.k), l = Whole(r.l), mult = Whole(v.MULT);
    // d follows from Bragg's law, d = λ / (2 sin θ), with r.s holding sin²θ; for example WAVE
    // 1.5406 and s 0.25 give d = 1.5406.
    const float d = job.WAVE / (2.0f * std::sqrt(r.s));
    const float inverseDSquared = 1.0f / (d * d);
    // Guinier geometries give the line's distance in mm from θ and the camera diameter; the others
    // give 2θ, so θ 10 gives 20.
    const float position = guinier ? v.theta * diameter / 28.64789f : 2.0f * v.theta;
    // Scales the strongest line to 1000: INT 250 with IMAX 500 gives 500. An IMAX of 0 or less
    // gives 0 rather than a division.
    const double scaled = IMAX > 0.0f ? static_cast<double>(v.INT) * 1000.0 / static_cast<double>(IMAX) : 0.0;
    // Layouts 0 and 1 list A (computed with f0 + f') beside B+ and |F+| when dispersion is
    // on; their phase angle is that of B' over A'.
    const double Aprime = v.A + 0.000001;
    const double Bprime = anomalous ? static_cast<double>(v.Bplus) : v.B;
    const double Aplus = static_cast<double>(v.Aplus) + 0.000001;
    // With dispersion, |F| is formed from A+ and B+; without it, |F| is the square root of FSQ.
    const double F = anomalous ? std::sqrt(Bprime * Bprime + Aplus * Aplus) : std::sqrt(v.FSQ);
    const double PHA = Degrees(Bprime, Aprime);
    switch (job.LMODE) {
      case 0:
        Write(listing, kTableLine0,
              {h, k, l, v.theta, position, d, inverseDSquared, r.s, h, k, l, scaled, F, Aprime, Bprime, PHA, mult, v.LP});
        break;
      case 1:
        Write(listing, kTableLine1, {h, k, l, v.theta, r.s, scaled, v.INT, F, Aprime, Bprime, PHA, mult, v.LP});
        break;
      default: {
        // Without dispersion values the columns of the anti-reflection are written as 0.
        double Fminus = 0, Ap = 0, Am = 0, Bp = 0, Bm = 0, PHAplus = 0, PHAminus = 0;
        if (anomalous) {
          Ap = static_cast<double>(v.Aplus) + 0.000001;
          Am = static_cast<double>(v.Aminus) + 0.000001;
          Bp = v.Bplus;
          Bm = v.Bminus;
          Fminus = std::sqrt(Bm * Bm + Am * Am);
          PHAplus = Degrees(Bp, Ap);
          PHAminus = Degrees(Bm, Am);
        }
        Write(listing, kTableLine2,
              {h, k, l, v.theta, position, d, r.s, h, k, l, scaled, F, Fminus, Ap, Am, Bp, Bm, PHAplus, PHAminus, mult,
               v.LP});
        break;
      }
    }
    // The side file takes the unscaled intensity for layout 1 and the scaled one for the other
    // layouts, matching the intensity column of the listing.
    const double finIntensity = job.LMODE == 1 ? static_cast<double>(v.INT) : scaled;
    Write(fin, "(3I3,F10.3,3F10.1)", {h, k, l, v.theta, finIntensity, v.SUMF, v.SUMF2});
    // Counts the rows written since the last header.
    ++counter;
  }
}

// One plot interval: its bounds and the reflections whose θ lies in it.
struct Interval {
  float centre = 0, low = 0, high = 0;
  float sum = 0;
  int count = 0;
  // Index into values and table of the chosen reflection; -1 while the interval holds none.
  int strongest = -1;
  float running = 0;  // the largest INT taken in so far
};

// The intervals of the plot, centre 1 at THMIN and every further centre the previous one plus
// the step, each covering centre - step/2 <= θ < centre - step/2 + step, filled with the
// reflections in sorted order. The bounds never fall, so the intervals holding a θ are found
// by two binary searches instead of a walk over every reflection for every interval.
std::vector<Interval> CollectIntervals(const std::vector<ReflectionValues>& values, float thmin, float step,
                                       long count) {
  std::vector<Interval> intervals(static_cast<std::size_t>(count));
  // Centres are built by repeated float addition, so later centres carry accumulated rounding.
  // With centre 10 and step 0.1, the interval is [9.95, 10.05).
  float centre = thmin;
  for (Interval& interval : intervals) {
    interval.centre = centre;
    interval.low = centre - step / 2.0f;
    interval.high = interval.low + step;
    centre += step;
  }
  for (std::size_t j = 0; j < values.size(); ++j) {
    const float theta = values[j].theta;
    const float INT = values[j].INT;
    // Intervals [first, last) have low <= θ < high.
    const auto last = std::upper_bound(intervals.begin(), intervals.end(), theta,
                                       [](float t, const Interval& i) { return t < i.low; });
    // first is the first interval, before last, whose high exceeds θ.
    const auto first = std::upper_bound(intervals.begin(), last, theta,
                                        [](float t, const Interval& i) { return t < i.high; });
    for (auto it = first; it != last; ++it) {
      if (!(theta >= it->low && theta < it->high)) continue;
      it->sum += INT;
      ++it->count;
      it->running = std::max(it->running, INT);
      // running has just been raised to at least INT, so equality means this reflection is as
      // strong as any before it, and a tie goes to the later one. The first reflection taken is
      // always recorded, even when its INT is 0. WritePlot then reads this index from table, so
      // table and values must be aligned.
      if (INT == it->running || it->strongest < 0) it->strongest = static_cast<int>(j);
    }
  }
  return intervals;
}

void WritePlot(const JobBlock& job, const std::vector<Reflection>& table, const std::vector<ReflectionValues>& values,
               ListingSink& listing) {
  // The banner reads "OMITTED" when NPLOT is 0 and "FOLLOWS" otherwise; with 0 nothing more is
  // written.
  Write(listing,
        "(/,/,/,1X,70('-'),/,/,' - G R A P H I C  R E P R E S E N T A T I O N  OF THE POWDER PATTERN',2A4,' -',/,/,1X,70('-'))",
        job.NPLOT == 0 ? std::vector<FItem>{" OMI", "TTED"} : std::vector<FItem>{" FOL", "LOWS"});
  if (job.NPLOT == 0) return;
  // The step in θ degrees is 1/(2·NPLOT), so NPLOT 5 gives 0.1.
  const float step = 1.0f / (2.0f * static_cast<float>(job.NPLOT));
  Write(listing, kPlotExplanation, {step});
  std::vector<FItem> header;
  for (const std::string& word : job.TITLE) header.emplace_back(word);
  header.emplace_back(job.WAVE);
  for (const std::string& word : GeometryWords(job.IGEOM)) header.emplace_back(word);
  Write(listing, "(/,'1 DIFFRACTION PATTERN FOR ',18A4,A2,' WL=',F8.5,5A4,/,/,2X,'H  K  L       N   THETA ',102('-'))",
        header);

  // THMIN 5, THMAX 10 and step 0.1 give 51 intervals, with centres 5.0 to 10.0. A span that is not
  // finite or is not positive gives no intervals, and the count is capped at one million.
  const float span = (job.THMAX - job.THMIN) / step + 1.0f;
  const long count = std::isfinite(span) && span > 0.0f ? static_cast<long>(std::min(span, 1.0e6f)) : 0;
  const std::vector<Interval> intervals = CollectIntervals(values, job.THMIN, step, count);
  float PMAX = 0.0f;
  // PMAX, the largest interval sum, is the reference for a bar of 100 asterisks.
  for (const Interval& interval : intervals) PMAX = std::max(PMAX, interval.sum);
  static const FormatMask kFilled("(1X,3I3,5X,I2,F8.2,1X,'I',A100,'I')");
  static const FormatMask kEmpty("(1X,16X,F8.2,1X,'I',A100,'I')");
  for (const Interval& interval : intervals) {
    const float centre = interval.centre;
    // An interval whose centre is exactly 0 starts as a full row of asterisks even when it is
    // empty.
    std::string bar(100, centre == 0.0f ? '*' : ' ');
    if (interval.count > 0) {
      // Rounds the bar length. A sum of 37.4 with PMAX 100 gives 37.9, which truncates to 37
      // asterisks.
      float nast = PMAX > 0.0f ? 100.0f * interval.sum / PMAX + 0.5f : 0.0f;
      if (!std::isfinite(nast)) nast = 0.0f;
      const int NAST = std::clamp(static_cast<int>(std::trunc(std::clamp(nast, 0.0f, 100.0f))), 0, 100);
      // 37 asterisks give (37-1)/10 = 3 tens marks, and 0 asterisks give (0-1)/10 = 0 because
      // integer division truncates.
      const int NTEN = (NAST - 1) / 10;
      for (int p = 0; p < NAST; ++p) bar[static_cast<std::size_t>(p)] = '*';
      // Digit d replaces the asterisk in column 10·d, so a 37-asterisk bar shows 1, 2 and 3 at
      // columns 10, 20 and 30.
      for (int d = 1; d <= NTEN; ++d) bar[static_cast<std::size_t>(10 * d - 1)] = static_cast<char>('0' + d);
    }
    std::vector<FItem> items;
    if (interval.count > 0) {
      // strongest is set whenever count is above 0, because the first reflection taken always
      // records itself.
      const Reflection& r = table[static_cast<std::size_t>(interval.strongest)];
      items = {Whole(r.h), Whole(r.k), Whole(r.l), interval.count, centre};
    } else {
      items = {centre};
    }
    // The bar goes out as one 100-character text: the same line as 100A1 with its characters.
    items.emplace_back(bar);
    WriteFormatted(listing, interval.count > 0 ? kFilled : kEmpty, items);
  }
  Write(listing, "(26X,102('-'),/,/,/)");
}

}  // namespace

void WriteTableAndPlot(const JobBlock& job, const std::vector<Reflection>& table,
                       const std::vector<ReflectionValues>& values, float IMAX, ListingSink& listing,
                       ListingSink& fin) {
  // LMODE 3 omits only the table; the plot section is written in every case and is skipped there
  // only when NPLOT is 0.
  const bool omitted = job.LMODE == 3;
  Write(listing,
        "(/,/,/,1X,50('-'),/,/,' - T A B U L A R  L I S T  OF INTENSITIES',2A4,' -',/,/,1X,50('-'))",
        omitted ? std::vector<FItem>{" OMI", "TTED"} : std::vector<FItem>{" FOL", "LOWS"});
  if (!omitted) WriteTable(job, table, values, IMAX, listing, fin);
  WritePlot(job, table, values, listing);
}

}  // namespace kestrel::calc::trmx
