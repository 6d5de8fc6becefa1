// Stage 1 of the structure calculator (ZERK): card deck in, intermediate file out.
//
// A deck is one or more jobs, each a run of 80-column cards ended by an EN card, and an FI
// card after the last job. Columns 1-2 hold the keyword:
//   TI  title, columns 7-80
//   AT  atom: symbol 8-11, label 12-13, x y z texts 14-21 22-29 30-37, B 38-43 (F6.2),
//       occupancy 44-48 (F5.2)
//   CE  cell: a b c 14-21 22-29 30-37 (F8.4), alpha beta gamma 38-46 47-55 56-64 (F9.3)
//   LA  centre letter 10, lattice letter 14
//   SY  equivalent position, columns 7-51, e.g. -X,Y+1/2,-Z+1/2
//   CO  anode 11-14, wavelength 15-21 (F7.5), theta min 22-26, max 27-31 (F5.0), mode 33,
//       plot steps 34-35 (I2), geometry 36-37, dispersion switch 39
//   SP  space-group symbol, columns 7-42, e.g. P 21/C
//   EN  end of job;  FI  end of deck
// Pass 1 echoes every card and counts the jobs; pass 2 reads each job into the job block,
// checks it and writes its records to the intermediate file, or a single failed-job header.
#include "calculator/stage1/zerk.h"

#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "calculator/cardfields.h"
#include "calculator/fmtmask.h"
#include "calculator/records.h"
#include "calculator/stage1/jobblock.h"
#include "calculator/stage1/symmetry.h"

namespace kestrel::calc::zerk {

namespace {

constexpr int kCardColumns = 80;
constexpr float kFailedCell = -1.0f;

// A condition that ends the whole call (the deck cannot be run as it stands).
struct DeckStop {
  std::string listingLine;
};

const std::string& Ruler() {
  static const std::string ruler = FormatMask("(' *.',8('*********.'),'*')").Apply({}).front();
  return ruler;
}

std::string Keyword(const std::string& card) { return CardColumns(card, 1, 2); }

// Reads the numeric fields of one card; a field that cannot be read stops the call.
class CardReader {
 public:
  CardReader(const std::string& card, std::size_t cardNumber) : card_(card), number_(cardNumber) {}

  float Real(int first, int width, int decimals) const {
    const std::optional<float> value = ParseRealField(CardColumns(card_, first, width), decimals);
    if (!value || !std::isfinite(*value)) Stop(first, width);
    return *value;
  }
  int Integer(int first, int width) const {
    const std::optional<std::int32_t> value = ParseIntegerField(CardColumns(card_, first, width));
    if (!value) Stop(first, width);
    return *value;
  }

 private:
  [[noreturn]] void Stop(int first, int width) const {
    const FormatMask mask("(' NUMBER IN COLUMNS',I3,' -',I3,' OF CARD',I5,' CANNOT BE READ')");
    throw DeckStop{mask.Apply({first, first + width - 1, static_cast<int>(number_)}).front()};
  }
  const std::string& card_;
  std::size_t number_;
};

// How a job ended before its records were written.
enum class JobEnd { Written, Failed, FailedSkipping };

class Zerk {
 public:
  Zerk(ListingSink& listing) : listing_(listing) {}

  ZerkStatus Run();

 private:
  void Write(const std::string& mask, const std::vector<FItem>& items = {}) { WriteFormatted(listing_, mask, items); }
  bool NextCard(std::string& card);
  void Pass1();
  void Pass2Job(int jobNumber);
  JobEnd CardLoop();
  JobEnd Card(const std::string& card);
  JobEnd AtomCard(const std::string& card, const CardReader& fields);
  JobEnd SymmetryCard(const std::string& card);
  void CellCard(const CardReader& fields);
  JobEnd ConditionsCard(const std::string& card, const CardReader& fields);
  JobEnd SpaceGroupCard(const std::string& card);
  JobEnd EndOfJob();
  bool CellComplete() const;
  void SkipToEndCard();
  void WriteHeader();
  void WriteJob();
  void WriteRecord(const RecordBuilder& record);

  ListingSink& listing_;
  FormattedInput deck_;
  UnformattedOutput trmx_;
  JobBlock job_;
  int njobs_ = 0;
  int written_ = 0;
};

bool Zerk::NextCard(std::string& card) { return deck_.ReadRecord(card); }

ZerkStatus Zerk::Run() {
  ZerkStatus status;
  Write("('1',/,/,/,' START  Z E R K',/)");
  try {
    // Open the intermediate file first so that an old file of another letter case is the one
    // replaced, then take the old file away: a call that stops early leaves none.
    if (!trmx_.Open(kUnitIntermediate, kIntermediateFile)) {
      RemoveCaseless(kIntermediateFile);
      throw DeckStop{" INTERMEDIATE FILE TRMX.DAT CANNOT BE WRITTEN"};
    }
    if (!RemoveCaseless(kIntermediateFile)) throw DeckStop{" OLD INTERMEDIATE FILE TRMX.DAT CANNOT BE REMOVED"};
    if (!deck_.Open(kUnitDeck, kDeckFile)) throw DeckStop{" CARD DECK ZERK.DAT CANNOT BE READ"};
    Pass1();
    deck_.Rewind();
    WriteRecord(RecordBuilder().Integer(njobs_));
    for (int n = 1; n <= njobs_; ++n) Pass2Job(n);
    deck_.Close();
    if (!trmx_.Close()) throw DeckStop{" INTERMEDIATE FILE TRMX.DAT CANNOT BE WRITTEN"};
    status.completed = true;
  } catch (const DeckStop& stop) {
    trmx_.Abandon();
    deck_.Close();
    Write("(/,A)", {stop.listingLine});
    Write("(' Z E R K STOPPED, NO INTERMEDIATE FILE WRITTEN')");
    status.problem = stop.listingLine;
  } catch (const std::exception& fault) {
    trmx_.Abandon();
    deck_.Close();
    Write("(/,' Z E R K STOPPED, NO INTERMEDIATE FILE WRITTEN')");
    status.problem = fault.what();
  }
  Write("(/,/,/,' END OF  Z E R K')");
  status.jobs = njobs_;
  status.jobsWritten = written_;
  return status;
}

void Zerk::Pass1() {
  std::string card;
  for (;;) {
    if (!NextCard(card)) throw DeckStop{" END OF CARD DECK BEFORE THE FI CARD"};
    if (Keyword(card) == "FI") return;
    ++njobs_;
    Write("(/,/,' INPUT CARDS',/,/,' JOB',I6,/,/,A)", {njobs_, Ruler()});
    for (;;) {
      Write("(' * ',A,'*')", {CardColumns(card, 1, kCardColumns)});
      if (Keyword(card) == "EN") break;
      if (!NextCard(card)) throw DeckStop{" END OF CARD DECK INSIDE A JOB"};
    }
    Write("(A)", {Ruler()});
  }
}

void Zerk::Pass2Job(int jobNumber) {
  StartJob(job_);
  const JobEnd end = CardLoop();
  if (end == JobEnd::Written) {
    WriteJob();
    ++written_;
    Write("(/,' JOB',I6,' OK  ',/)", {jobNumber});
    return;
  }
  if (end == JobEnd::FailedSkipping) SkipToEndCard();
  Write("(/,' JOB ',I5,' FAILED',/,/)", {jobNumber});
  job_.CELL[0] = kFailedCell;
  WriteHeader();
}

JobEnd Zerk::CardLoop() {
  std::string card;
  for (;;) {
    // Pass 1 has seen the EN card of every job, so the deck cannot end here.
    if (!NextCard(card)) throw DeckStop{" END OF CARD DECK INSIDE A JOB"};
    if (Keyword(card) == "EN") return EndOfJob();
    const JobEnd end = Card(card);
    if (end != JobEnd::Written) return end;
  }
}

void Zerk::SkipToEndCard() {
  std::string card;
  while (NextCard(card)) {
    if (Keyword(card) == "EN") return;
  }
  throw DeckStop{" END OF CARD DECK INSIDE A JOB"};
}

// One card other than EN; Written means "carry on with the job".
JobEnd Zerk::Card(const std::string& card) {
  const std::string key = Keyword(card);
  const CardReader fields(card, deck_.position());
  if (key == "TI") {
    job_.TITLE = CardColumns(card, 7, kTitleChars);
  } else if (key == "AT") {
    return AtomCard(card, fields);
  } else if (key == "CE") {
    CellCard(fields);
  } else if (key == "LA") {
    job_.centreLetter = WordField(card, 10, 1);
    job_.latticeLetter = WordField(card, 14, 1);
    if (job_.centreLetter == "C   ") job_.ICENT = 1;
  } else if (key == "SY") {
    return SymmetryCard(card);
  } else if (key == "CO") {
    return ConditionsCard(card, fields);
  } else if (key == "SP") {
    return SpaceGroupCard(card);
  } else {
    Write("(' FORMAT LETTERS ',A2,' NOT RECOGNIZED')", {key});
    return JobEnd::FailedSkipping;
  }
  return JobEnd::Written;
}

JobEnd Zerk::AtomCard(const std::string& card, const CardReader& fields) {
  const std::string symbol = WordField(card, 8, 4);
  const std::string label = WordField(card, 12, 2);
  const std::array<float, 3> xyz = RDFRAC(CardColumns(card, 14, 24));
  const float btemp = fields.Real(38, 6, 2);
  float occup = fields.Real(44, 5, 2);
  if (occup == 0.0f) occup = 1.0f;

  int kind = 0;
  for (int k = 1; k <= job_.NKIND; ++k) {
    if (job_.kinds(k).SYMBOL == symbol) {
      kind = k;
      break;
    }
  }
  if (kind == 0) {
    if (job_.kinds(1).NATOM == 0) {
      kind = 1;
    } else {
      ++job_.NKIND;
      if (job_.NKIND > kMaxKinds) {
        Write("(' ONLY ',I5,' ATOM KINDS ALLOWED')", {kMaxKinds});
        return JobEnd::FailedSkipping;
      }
      kind = job_.NKIND;
    }
  }
  Kind& k = job_.kinds(kind);
  ++k.NATOM;
  if (k.NATOM > kMaxAtoms) {
    Write("(I5,' ATOMS OF',A4,' NUMBER ALLOWED',I5)", {k.NATOM, symbol, kMaxAtoms});
    return JobEnd::FailedSkipping;
  }
  k.SYMBOL = symbol;
  Atom& atom = job_.atoms(kind)(k.NATOM);
  atom.x = xyz[0];
  atom.y = xyz[1];
  atom.z = xyz[2];
  atom.LABEL = label;
  atom.OCCUP = occup;
  atom.BTEMP = btemp;
  return JobEnd::Written;
}

void Zerk::CellCard(const CardReader& fields) {
  std::array<float, 6> cell{};
  cell[0] = fields.Real(14, 8, 4);
  cell[1] = fields.Real(22, 8, 4);
  cell[2] = fields.Real(30, 8, 4);
  cell[3] = fields.Real(38, 9, 3);
  cell[4] = fields.Real(47, 9, 3);
  cell[5] = fields.Real(56, 9, 3);
  job_.CELL = cell;
  int system = kOrthorhombic;
  if (cell[1] == 0.0f) {
    if (cell[5] == 0.0f) system = kTetragonal;
    if (cell[5] == 120.0f) system = kHexagonal;
    if (cell[2] == 0.0f) system = kCubic;
  }
  if (cell[4] != 0.0f) {
    system = kMonoclinic;
    if (cell[3] != 0.0f) system = kTriclinic;
  }
  job_.cellSystem = system;
}

JobEnd Zerk::SymmetryCard(const std::string& card) {
  job_.cardText = CardColumns(card, 7, kCardTextChars);
  const EquivalentPosition position = EQUIPT(job_.cardText, listing_);
  if (!position.ok) return JobEnd::FailedSkipping;
  ++job_.NSYM;
  if (job_.NSYM > kMaxOperators) {
    Write("(' MORE THAN',I5,' SYMTRY CARDS')", {kMaxOperators});
    return JobEnd::FailedSkipping;
  }
  Operator op;
  for (int i = 1; i <= 3; ++i) {
    const auto row = static_cast<std::size_t>(i - 1);
    for (int j = 1; j <= 3; ++j) op.R(i, j) = static_cast<float>(position.coef[row][static_cast<std::size_t>(j - 1)]);
    // The written n/d reduced into 0 <= t < 1 ("X-1/4" is x + 3/4, "X+3/2" is x + 1/2): the
    // reflection-condition codes recognise screw and glide translations only in that range.
    op.T(i) = position.translation[row];
  }
  job_.ops(job_.NSYM) = op;
  return JobEnd::Written;
}

JobEnd Zerk::ConditionsCard(const std::string& card, const CardReader& fields) {
  const float wave = fields.Real(15, 7, 5);
  const float thmin = fields.Real(22, 5, 0);
  float thmax = fields.Real(27, 5, 0);
  const int nplot = fields.Integer(34, 2);
  // A Bragg angle lies between 0 and 90 degrees; a lower limit outside them would make stage 2
  // list and plot a range that no reflection can reach.
  if (thmin < 0.0f || thmin >= 90.0f) {
    Write("(' THETA MINIMUM',F8.2,' OUTSIDE 0 TO 90 DEGREES')", {thmin});
    return JobEnd::FailedSkipping;
  }
  if (nplot < 0) {
    Write("(' NUMBER OF PLOT STEPS',I5,' IS NEGATIVE')", {nplot});
    return JobEnd::FailedSkipping;
  }
  job_.ANODE = WordField(card, 11, 4);
  job_.WAVE = wave;
  job_.THMIN = thmin;
  job_.modeLetter = WordField(card, 33, 1);
  job_.NPLOT = nplot;
  job_.GEOTXT = WordField(card, 36, 2);
  job_.dispersionSwitch = WordField(card, 39, 1);
  if (job_.ANODE == "    ") job_.ANODE = "CU  ";
  if (thmax == 0.0f) thmax = 89.0f;
  if (thmax > 89.0f) thmax = 89.0f;
  if (thmax < thmin) thmax = thmin;
  job_.THMAX = thmax;
  return JobEnd::Written;
}

JobEnd Zerk::SpaceGroupCard(const std::string& card) {
  job_.cardText.replace(0, kSpaceGroupChars, CardColumns(card, 7, kSpaceGroupChars));
  job_.SGGIVEN = 1;
  const SpaceGroup group = SPGRP(job_.SGTEXT());
  if (!group.ok) {
    Write("(A)", {group.problem});
    return JobEnd::FailedSkipping;
  }
  const int count = group.count < 1 ? 1 : (group.count > kMaxOperators ? kMaxOperators : group.count);
  job_.NSYM = count;
  job_.ICENT = group.centre;
  job_.latticeLetter = Word4(group.lattice);
  for (int k = 1; k <= count; ++k) job_.ops(k) = group.ops[static_cast<std::size_t>(k - 1)];
  job_.spaceGroupSystem = group.system;
  return JobEnd::Written;
}

// Whether the cell has every constant that its crystal system needs (stage 2 divides by them).
bool Zerk::CellComplete() const {
  const auto& c = job_.CELL;
  auto length = [](float v) { return v > 0.0f; };
  auto angle = [](float v) { return v > 0.0f && v < 180.0f; };
  switch (job_.ISYST) {
    case kMonoclinic:
      return length(c[0]) && length(c[1]) && length(c[2]) && angle(c[4]);
    case kOrthorhombic:
      return length(c[0]) && length(c[1]) && length(c[2]);
    case kTrigonal:
    case kTetragonal:
    case kHexagonal:
      return length(c[0]) && length(c[2]);
    case kCubic:
      return length(c[0]);
    case kTriclinic: {
      if (!(length(c[0]) && length(c[1]) && length(c[2]) && angle(c[3]) && angle(c[4]) && angle(c[5]))) return false;
      const double rad = std::acos(-1.0) / 180.0;
      const double ca = std::cos(c[3] * rad), cb = std::cos(c[4] * rad), cg = std::cos(c[5] * rad);
      return 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg > 1e-6;
    }
    default:
      return false;
  }
}

JobEnd Zerk::EndOfJob() {
  // 1, 2: atoms and cell.
  if (job_.kinds(1).NATOM == 0) {
    Write("(' NO ATOM CARD WAS FOUND')");
    return JobEnd::Failed;
  }
  if (job_.CELL[0] == 0.0f) {
    Write("(' NO CELL CARD WAS FOUND')");
    return JobEnd::Failed;
  }
  // 3 to 9: geometry, centre, wavelength, theta limit, list mode, operators, lattice.
  job_.IGEOM = GEOCOD(job_.GEOTXT);
  if (job_.centreLetter == "C   ") job_.ICENT = 1;
  if (job_.WAVE < 0.02f) job_.WAVE = WAVLEN(job_.ANODE);
  if (job_.IGEOM > 2 && job_.THMAX > 45.0f) job_.THMAX = 45.0f;
  if (job_.modeLetter == "    ") job_.LMODE = 0;
  if (job_.dispersionSwitch == "    " && job_.ICENT == 0 && job_.IGEOM != 2) job_.LMODE = 2;
  if (job_.modeLetter == "A   ") job_.LMODE = 1;
  if (job_.modeLetter == "N   ") job_.LMODE = 3;
  if (job_.NSYM == 0) job_.NSYM = 1;
  job_.ILATT = static_cast<int>(LATCOD(job_.latticeLetter));
  // 10: site multiplicities.
  if (!MULTIP(job_, listing_)) return JobEnd::Failed;
  // 11, 12: anomalous dispersion, crystal system of the space group.
  job_.ANOM = (job_.dispersionSwitch == "    " && job_.IGEOM != 2) ? 1.0f : 0.0f;
  if (job_.SGGIVEN == 1 && job_.spaceGroupSystem != job_.cellSystem) {
    Write("(/,' * WARNING *',/,' CRYSTAL SYSTEM SPECIFIED ON CELL CARD AND ON GROUP CARD ARE NOT CONSISTENT ')");
    job_.cellSystem = job_.spaceGroupSystem;
  }
  // 13, 14: reflection conditions, trigonal or hexagonal.
  EXTCON(job_);
  if (job_.cellSystem == kHexagonal) job_.cellSystem = job_.hexagonalDecision;
  job_.ISYST = job_.cellSystem;
  if (!CellComplete()) {
    Write("(' CELL CONSTANTS MISSING FOR THIS CRYSTAL SYSTEM')");
    return JobEnd::Failed;
  }
  // 15: scattering data of each kind.
  for (int k = 1; k <= job_.NKIND; ++k) {
    Kind& kind = job_.kinds(k);
    kind.DELFR = 0.0f;
    kind.DELFI = 0.0f;
    if (job_.IGEOM == 2) {
      kind.BNEUT = ANODIS(job_.ANODE, kind.SYMBOL, job_.IGEOM, listing_).neutron;
      if (kind.BNEUT == 0.0f) {
        Write("(' NEUTRON SCATTERING LENGTH FOR SYMBOL',2X,A4,' HAS NOT BEEN FOUND')", {kind.SYMBOL});
        return JobEnd::Failed;
      }
      continue;
    }
    if (job_.ANOM != 0.0f) {
      const AnomalousTerms terms = ANODIS(job_.ANODE, kind.SYMBOL, job_.IGEOM, listing_);
      kind.DELFR = terms.delfr;
      kind.DELFI = terms.delfi;
    }
    SFCOEF(kind.SYMBOL, kind.SF, listing_);
    if (kind.SF.sfc == 999.9f) return JobEnd::Failed;
  }
  return JobEnd::Written;
}

void Zerk::WriteRecord(const RecordBuilder& record) {
  if (!trmx_.WriteRecord(record)) throw DeckStop{" INTERMEDIATE FILE TRMX.DAT CANNOT BE WRITTEN"};
}

void Zerk::WriteHeader() {
  RecordBuilder r1;
  std::string title = job_.TITLE;
  title.resize(kTitleChars, ' ');
  for (int w = 0; w < 19; ++w) r1.Word(title.substr(static_cast<std::size_t>(4 * w), w < 18 ? 4 : 2));
  for (float c : job_.CELL) r1.Real(c);
  r1.Real(job_.WAVE);
  const std::string sgtext = job_.SGTEXT();
  for (char c : sgtext) r1.Word(std::string(1, c));
  r1.Integer(job_.SGGIVEN);
  r1.Word(job_.ANODE);
  r1.Word(job_.GEOTXT);
  WriteRecord(r1);
}

void Zerk::WriteJob() {
  WriteHeader();
  RecordBuilder r2;
  r2.Integer(job_.ISYST).Integer(job_.ICENT).Integer(job_.ILATT).Integer(job_.NSYM);
  r2.Real(job_.THMIN).Real(job_.THMAX).Integer(job_.LMODE).Integer(job_.NPLOT).Real(job_.ANOM);
  r2.Integer(job_.IGEOM).Integer(job_.NKIND);
  for (int k = 1; k <= kMaxKinds; ++k) r2.Integer(k <= job_.NKIND ? job_.kinds(k).NATOM : 0);
  r2.Integer(job_.KH00).Integer(job_.K0K0).Integer(job_.K00L).Integer(job_.KHHL);
  r2.Integer(job_.KH0L).Integer(job_.KHK0).Integer(job_.K0KL).Integer(job_.LAUE);
  WriteRecord(r2);

  RecordBuilder r3;
  for (int n = 1; n <= job_.NSYM; ++n) {
    const Operator& op = job_.ops(n);
    for (int i = 1; i <= 3; ++i) r3.Real(op.T(i)).Real(op.R(i, 1)).Real(op.R(i, 2)).Real(op.R(i, 3));
  }
  WriteRecord(r3);

  for (int k = 1; k <= job_.NKIND; ++k) {
    const Kind& kind = job_.kinds(k);
    WriteRecord(RecordBuilder().Real(kind.DELFR).Real(kind.DELFI));
    RecordBuilder r5;
    r5.Word(kind.SYMBOL);
    for (std::size_t i = 0; i < 4; ++i) r5.Real(kind.SF.sfa[i]).Real(kind.SF.sfb[i]);
    r5.Real(kind.SF.sfc).Real(kind.BNEUT);
    WriteRecord(r5);
    RecordBuilder r6;
    for (int n = 1; n <= kind.NATOM; ++n) {
      const Atom& atom = job_.atoms(k)(n);
      r6.Word(kind.SYMBOL).Word(atom.LABEL).Real(atom.x).Real(atom.y).Real(atom.z);
      r6.Real(atom.FMULT).Real(atom.OCCUP).Real(atom.BTEMP);
    }
    WriteRecord(r6);
  }
}

}  // namespace

ZerkStatus RunZerk(ListingSink& listing) {
  Zerk run(listing);  // a fresh job block and files for every call
  return run.Run();
}

}  // namespace kestrel::calc::zerk
