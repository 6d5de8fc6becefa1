// The built-in TREOR90 indexing run: job reader, control card, higher-order check, run driver
// and the trial tests, over one input file and its full and condensed reports.
//
// Method: P.-E. Werner, L. Eriksson and M. Westdahl (1985), J. Appl. Cryst. 18, 367-370.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "indexing/jobstate.h"
#include "indexing/monoclinic.h"
#include "indexing/triclinic.h"
#include "indexing/report.h"
#include "platform/textio.h"

namespace kestrel::indexing {

// --- control-card value fields ---

// ATNCS: digit value of one character; L = 0 for "0".."9", 1 for anything else.
void ATNCS(char JJ, int& KNUM, int& L);

// ATNC: the value field as an integer (IQ 1, in IT) or a real (IQ 2, in RT), or unreadable
// (IQ 3). The first "-" makes the value negative; blanks are skipped; digits are taken in
// 64 bits.
struct AtncValue {
  int IQ = 3;
  int64_t IT = 0;
  double RT = 0;
};
AtncValue ATNC(std::string_view IVAL);

// FFCCR: reads the control card from the input file into the keyword tables (preset with the
// defaults by the caller). IER: 0, 1 item too long, 2 unidentified or repeated keyword,
// 3 unreadable value or an integer outside 16 bits, 4 a real given for an integer keyword
// (truncated), 5 an integer given for a real keyword.
struct CardResult {
  int IER = 0;
  bool ended = false;       // the card was ended by an END item
  bool endOfFile = false;   // the file ended before the card did
  std::string lastLine;     // the card line being read when the reading stopped
  std::size_t column = 80;  // columns of lastLine read (80: the next character is on a new line)
  std::string item;         // the item that stopped the reading with an error, as read
  bool itemCut = false;     // that item was cut short at its 27th character: the rest follows
  std::array<bool, kKeywordCount> assigned{};  // keywords set on this card
};
CardResult FFCCR(platform::TextReader& in, std::array<int, 54>& NFILD,
                 std::array<double, 9>& RFILD);
// After a card error: passes over the rest of the card up to the item that ends a card (an item
// ended by "*" whose name begins with END), continuing where FFCCR stopped. Sets ended, or
// endOfFile when the file ends first.
void SkipRestOfCard(platform::TextReader& in, CardResult& card);

// --- the pure routines of the trial tests ---

// GEHKL / GHKLA: index-triple generators; start from (0, 0, 0), ISLUT 0 ends the sequence.
// GHKLA passes at once over the values of k, and with MSEL 0 of l, whose triples all exceed
// MAXS, so a call from (0, 0, 0) or from a triple it handed out takes at most two steps of an
// index whatever the limits: a meter is charged one unit a step, and when it runs out the
// sequence ends (ISLUT 0, the triple (0, 0, 0)).
void GEHKL(int MAXH, int MAXK, int MAXL, int MAXS, int MORMO, int& ISLUT, int& IH, int& IK,
           int& IL);
void GHKLA(int MAXH, int MAXK, int MAXL, int MAXS, int MSEL, int& ISLUT, int& IHG, int& IKG,
           int& ILG, WorkMeter* meter = nullptr);
// GMHL: index-pair generator of the zone routines.
void GMHL(int MAXH, int MAXL, int MAXS, int MORMO, int& ISLUT, int& IH, int& IL);
double DETFN(double D1Z, double D2Z, double D3Z, double D4Z, double D5Z, double D6Z, double D7Z,
             double D8Z, double D9Z);
int16_t IDETFN(int I1, int I2, int I3, int I4, int I5, int I6, int I7, int I8, int I9);
// ISERCH: first line of IFIRST..ILAST the zone P1 h^2 + P2 l^2 + P3 hl cannot index; 0 when
// it indexes them all. Lines outside 1..100 are never read.
int ISERCH(const Array1<double, 100>& TZ, double P1S, double P2, double P3S, int IFIRST,
           int ILAST, double D1Z, double D2Z, double SSQTLZ);

// EKVA: A (and C) of a cubic, tetragonal or hexagonal form from one or two base lines.
// Returns false (ISOLV 0) for a system it does not serve.
bool EKVA(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int ISYM, int& ISOLV,
          double SKVA, double SKVB, double& X, double& YYZ, double XL, double YL);
// TETAL: number of the IBZ test lines (x 100000 in ICZ) a cubic, tetragonal or hexagonal form
// indexes. A meter is charged one unit a calculated value; when it runs out Knum is 0.
void TETAL(double X, double YZ, int IBZ, int32_t ISQM, int& Knum, const int32_t* ICZ, int ISYM,
           int32_t IT20, int32_t IT40, int32_t ITLIM, WorkMeter* meter = nullptr);
// SEL: next base-line triple of the orthorhombic main test.
void SEL(int& IS1Z, int& IS2Z, int& IS3Z, int& NUZ, int ISCZ);
// ORT: X, Y, Z of an orthorhombic form from three base lines (Cramer's rule). The terms of
// rows one and two are kept between calls and recomputed when IO1 / IO2 signal a change.
class OrtSolver {
 public:
  void ORT(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int IH3, int IK3, int IL3,
           int& ISOLV, double SKVA, double SKVB, double SKVC, double& XZ, double& YZ, double& ZZ,
           int& IO1, int& IO2, double XL);

 private:
  int64_t H1 = 0, K1 = 0, L1 = 0, H2 = 0, K2 = 0, L2 = 0;
  int64_t KL12 = 0, LH12 = 0, HK12 = 0;        // cofactors of rows one and two
  double S1 = 0, S2 = 0;
  double LS12 = 0, KS12 = 0, HS12 = 0;         // L1 S2 - L2 S1, K2 S1 - K1 S2, H1 S2 - H2 S1
};
// ORTAL: number of the IB test lines an orthorhombic form indexes (a meter as for TETAL).
void ORTAL(double XZ, double YZ, double ZZ, int IB, int32_t ISQM, int& Knum, const int32_t* ICZ,
           int32_t IT20, int32_t IT40, int32_t ITLIM, WorkMeter* meter = nullptr);
// ORTSH: a rectangular zone X h^2 + Y k^2 from two lines.
void ORTSH(int IH1, int IK1, int IH2, int IK2, int& ISOLVZ, double SQ1, double SQ2, double& XZ,
           double& YZ, double XL);
// INOTI: the first test line from the third on that the zone X h^2 + Y k^2 cannot index, or 0.
int INOTI(const Array1<double, 100>& T1Z, double X, double Y, int IB, double D1Z, double D2Z,
          double SSQTLZ);

// --- the run ---

// A cell accepted by the refinement, for the lattice window: its crystal class (1 triclinic,
// 2 monoclinic, 3 orthorhombic, 4 tetragonal, 5 hexagonal, 6 rhombohedral, 7 cubic), a, b, c in
// Angstrom, alpha, beta, gamma in degrees, and the job title as its name.
struct IndexedCell {
  int crystalClass = 0;
  std::array<double, 6> cell{};
  std::string name;
};

// Work allowed to the trial tests of one job, see Treor90; its refinements may calculate this
// many times as many lines (a calculated line costs about a tenth of a trial).
inline constexpr long kDefaultTrialBudget = 200'000'000;
inline constexpr long kRefinementLinesPerTrial = 10;

class Treor90 {
 public:
  // Progress lines go to the window's text box: the box's text grows by CR LF and the line;
  // repaint asks the window to redraw.
  std::function<void(std::string_view line, bool repaint)> onProgress;

  // Stages of one job, replaceable in tests: one trial pass, the hand-off (returns IGOE) and
  // the refinement of the handed cell.
  std::function<void()> trialPass;
  std::function<int()> handOff;
  std::function<void()> refine;

  // Called with every accepted cell, as soon as its verdict is written.
  std::function<void(const IndexedCell&)> onIndexedCell;
  // The cell of the last verdict of the run.
  std::optional<IndexedCell> indexedCell;

  Treor90();

  // TREOR90: runs every job of the input text; the reports collect in full() and condensed().
  void TREOR90(std::string inputBytes);

  // PWINL: reads one job from the input; returns false when no job could start (file at end).
  void PWINL();
  // PDIV: higher-order check of the first seven lines.
  void PDIV(Array1<double, 100>& T1Z, Array1<std::string, 100>& TAGUTZ, int& N1Z, double D1Z,
            double SSQTLZ, double D2Z, int IDIV, int& I26, int& I27, int& MINNEZ,
            Array1<std::string, 100>& SQDIZ);

  // TREOB: one pass of the trial phase.
  void TREOB();
  // TREOC: hands the next stored cell to the refinement (IGOE 1), asks for the next trial pass
  // (IGOE 2) or ends the trial phase (IGOE 3).
  void TREOC(int& IGOE);
  // TREOD: refines the handed cell and judges it; RefineOutcome 1 asks for the next stored
  // cell, 2 means the verdict (or its advice alone) is written.
  void TREOD();
  // LAGRA: offers the trial cell in TrialX..TrialZ to the five-best list.
  void LAGRA(int Knum);
  // LAGRM: offers the monoclinic trial cell (TrialX, TrialY, TrialZ and the hl coefficient U) to
  // the five-best list.
  void LAGRM(int KNUM, double U);
  // TWODIM: the monoclinic dominant zone test.
  void TWODIM();
  // Short: the triclinic dominant zone test.
  void Short();

  // Guards against cards that would keep a job running for hours (huge index limits, cell
  // edges or volumes). The trial tests of one job together do at most trialBudget units of work
  // (a unit is a trial, a calculated value of a counting routine or a step of an index of
  // GHKLA): the test that reaches it stops with a report line and the later tests of the job
  // stop at once. The refinements of one job together calculate at most
  // kRefinementLinesPerTrial times as many lines (each charged with the lines already in the
  // table it searches): the refinement that reaches it drops its cell and the job ends with a
  // report line. Real jobs stay far below both.
  long trialBudget = kDefaultTrialBudget;
  long refinementBudget() const;
  // The work of the current job so far.
  long trialWork() const { return trials_.used; }
  long refinementWork() const { return refinements_.used; }

  JobState s;
  ReportText out, cds;
  std::string progressText;
  int jobs = 0;  // jobs started in this run

  void both(std::string_view line);  // the line to the full, then the condensed report

  // Starts reading an input text (for tests that call PWINL directly).
  void openInput(std::string inputBytes) { in_ = platform::TextReader(std::move(inputBytes)); }
  platform::TextReader& input() { return in_; }

 private:
  friend class RefineDriver;
  void progress(std::string_view line, bool repaint);
  void refuse(std::string_view reason);
  void reportBlock();
  void closingSummary();

  void cubicTest();
  void tetragonalHexagonalTest();
  void orthorhombicTest();
  void monoclinicStage();
  void finishMonoclinic();
  bool search020();  // true when a trial indexed all test lines but one
  bool trial020(double A, double B, double X1base, double X2base, bool& found);
  void generalTest();
  bool quadruple();  // false when the trial budget ran out
  void triclinicStage();
  void triclinicBanner();
  void generalTriclinic(bool newAssignment);
  // Judges a triclinic trial form and stores it: 1 stored, 0 rejected, -1 the trial budget is
  // used up; NL the indexed test lines.
  int judgeTriclinic(const QuadraticForm& q, bool zoneTest, int& NL);
  void banner(const std::string& fullLine, const std::string& shortLine);
  void commonExit();
  bool densityWindowPasses(double P) const;
  // Charges trial work; false once the job's trial work is used up (the first time in a test,
  // with the report line).
  bool spend(long work);
  // The meter a counting routine charges directly; spend(0) after the call reports its end.
  WorkMeter* trialMeter();
  // Charges the work of a refinement; false once the job's refinement work is used up.
  bool spendRefinement(long work);

  WorkMeter trials_, refinements_;
  bool budgetReported_ = false;

  platform::TextReader in_{std::string()};
  OrtSolver ort_;
  MocSolver moc_;
  TriclinicTrial tric_;
};

// Report names: the input path with its own extension replaced by "OUT" and "CDS" (a name
// without an extension gets ".OUT" and ".CDS").
struct ReportNames {
  std::string full, condensed;
};
ReportNames ReportNamesFor(const std::string& inputName);

// A built-in run on files: reads the input, runs every job and writes both reports through the
// safe file replace, both or neither. An input that cannot be read, a report name equal to the
// input (letter case aside), or a report that cannot be written shows a message and runs
// nothing. Returns true when both reports were written; stoppedByFault (when given) tells
// whether an internal fault stopped the run (its message is then in both reports).
// onIndexedCell receives every accepted cell while the run goes on.
bool RunIndexing(const std::string& inputName, const std::string& fullName,
                 const std::string& condensedName,
                 std::function<void(std::string_view line, bool repaint)> onProgress,
                 long trialBudget = kDefaultTrialBudget, bool* stoppedByFault = nullptr,
                 std::function<void(const IndexedCell&)> onIndexedCell = {});

}  // namespace kestrel::indexing
