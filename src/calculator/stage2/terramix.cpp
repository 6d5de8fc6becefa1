// Stage-2 driver: reads the intermediate file job by job and runs each job's steps.
//
// Files (bare names in the current directory): unit 5 "TRMX.DAT" (old, unformatted, read),
// unit 6 "ZERK.OUT" (listing) and unit 7 "FIN" (side file). Every problem is a line of the
// listing; the listing always ends with the end banner.
#include "calculator/stage2/terramix.h"

#include <cmath>
#include <exception>

#include "calculator/stage2/listing.h"

namespace kestrel::calc::trmx {

namespace {


const char kBadLuck[] =
    "(/,' * BAD LUCK *',/,' ONLY ONE (OR NO) REFLECTION FALLS IN THE THETA RANGE SPECIFIED',/,' NO POWDER PATTERN WILL BE CALCULATED')";
// Written when SetUpCell fails or a step of the job returns Stop.
const char kVeryBad[] = "(/,' SOMETHING VERY BAD HAPPENED. CALL THE AUTHORS PLEASE')";

// The intermediate file ended early or is damaged: the call ends with a message.
struct FileStop {
  // Text written to the listing by Run and also returned as the status problem. Once thrown, no
  // later job of the file is read.
  std::string listingLine;
};

// Plot steps of the CO card (two columns), and the largest translation an SY card can write.
constexpr int kMaxPlotSteps = 99;
constexpr float kMaxTranslation = 10.0f;
constexpr float kMaxRotation = 9.0f;  // whole coefficients; symmetry cards give -1, 0 or 1

// A value outside what stage 1 writes: the file is damaged, and nothing of it is computed.
void Require(bool ok, const char* name) {
  // Thrown rather than returned, so one bad value ends the whole call through the handler in Run.
  if (!ok) throw FileStop{std::string(" VALUE OF ") + name + " IN INTERMEDIATE FILE TRMX.DAT IS DAMAGED"};
}

class Reader {
 public:
  explicit Reader(UnformattedInput& input) : input_(input) {}

  // The next record; a missing or damaged record stops the call.
  std::vector<std::uint8_t> Next() {
    std::vector<std::uint8_t> data;
    const UnformattedInput::Status status = input_.ReadRecord(data);
    // A file that runs out early and a record that fails to read get different messages.
    if (status == UnformattedInput::Status::EndOfFile) {
      throw FileStop{" INTERMEDIATE FILE TRMX.DAT ENDS TOO EARLY"};
    }
    if (status != UnformattedInput::Status::Ok) throw FileStop{" INTERMEDIATE FILE TRMX.DAT IS DAMAGED"};
    return data;
  }
  // A record shorter than its read stops the call.
  static void CheckShort(const RecordCursor& cursor) {
    // Each reader calls this after taking all of its fields, so one test covers every read of the
    // record.
    if (cursor.isShort()) throw FileStop{" RECORD OF INTERMEDIATE FILE TRMX.DAT TOO SHORT"};
  }

 private:
  UnformattedInput& input_;
};

// Reads R1; false for a job that stage 1 marked as failed.
bool ReadHeader(Reader& reader, JobBlock& job) {
  // R1 holds 19 title words, six cell values, the wavelength, 36 space-group words, SGGIVEN, the
  // anode word and the geometry word.
  const std::vector<std::uint8_t> data = reader.Next();
  RecordCursor c(data);
  for (std::string& word : job.TITLE) word = c.Word();
  for (float& value : job.CELL) value = c.Real();
  job.WAVE = c.Real();
  for (std::string& word : job.SGTEXT) word = c.Word();
  job.SGGIVEN = c.Integer();
  job.ANODE = c.Word();
  job.GEOTXT = c.Word();
  Reader::CheckShort(c);
  // A first cell edge that is not positive, including NaN, marks a failed job, and the remaining
  // values are not tested. Job then reads no more for that job, so the next record read is taken
  // as the next job's header.
  if (!(job.CELL[0] > 0.0f)) return false;
  // A written job: the cell and wavelength as stage 1 can write them (the set-up refuses a
  // cell that its crystal system cannot use).
  for (float value : job.CELL) Require(std::isfinite(value), "CELL");
  Require(std::isfinite(job.WAVE) && job.WAVE >= 0.02f, "WAVE");
  return true;
}

void ReadControl(Reader& reader, JobBlock& job) {
  // R2 is the control record, read field by field in this order.
  const std::vector<std::uint8_t> data = reader.Next();
  RecordCursor c(data);
  job.ISYST = c.Integer();
  job.ICENT = c.Integer();
  job.ILATT = c.Integer();
  job.NSYM = c.Integer();
  job.THMIN = c.Real();
  job.THMAX = c.Real();
  job.LMODE = c.Integer();
  job.NPLOT = c.Integer();
  job.ANOM = c.Real();
  job.IGEOM = c.Integer();
  job.NKIND = c.Integer();
  for (int& n : job.NATOM) n = c.Integer();
  job.KH00 = c.Integer();
  job.K0K0 = c.Integer();
  job.K00L = c.Integer();
  job.KHHL = c.Integer();
  job.KH0L = c.Integer();
  job.KHK0 = c.Integer();
  job.K0KL = c.Integer();
  job.LAUE = c.Integer();
  Reader::CheckShort(c);
  // The ranges stage 1 writes; the limits on operators, kinds and atoms have their own messages.
  Require(job.ISYST >= 1 && job.ISYST <= 7, "ISYST");
  Require(job.ICENT == 0 || job.ICENT == 1, "ICENT");
  Require(job.ILATT >= 1 && job.ILATT <= 7, "ILATT");
  // NSYM has no upper bound here, because Job checks it against kMaxOperators and skips the job's
  // records instead of stopping the call.
  Require(job.NSYM >= 1, "NSYM");
  Require(job.THMIN >= 0.0f && job.THMIN < 90.0f, "THMIN");
  // Stage 1 lowers THMAX to 45 degrees for a Guinier camera even below THMIN.
  Require(job.THMAX >= 0.0f && job.THMAX <= 90.0f, "THMAX");
  Require(job.LMODE >= 0 && job.LMODE <= 3, "LMODE");
  Require(job.NPLOT >= 0 && job.NPLOT <= kMaxPlotSteps, "NPLOT");
  // ANOM must be exactly 0 or 1; WriteTable treats any nonzero value as dispersion on.
  Require(job.ANOM == 0.0f || job.ANOM == 1.0f, "ANOM");
  Require(job.IGEOM >= 0 && job.IGEOM <= 4, "IGEOM");
  Require(job.NKIND >= 1, "NKIND");
  for (int n : job.NATOM) Require(n >= 0, "NATOM");
}

void ReadOperators(Reader& reader, JobBlock& job) {
  const std::vector<std::uint8_t> data = reader.Next();
  RecordCursor c(data);
  // Reads one operator per NSYM. For each row i the record holds TRN(i) followed by ROT(i,1) to
  // ROT(i,3), and TRN must be finite and at most kMaxTranslation in size.
  job.ops.assign(static_cast<std::size_t>(job.NSYM > 0 ? job.NSYM : 0), Operator{});
  for (Operator& op : job.ops) {
    for (std::size_t i = 0; i < 3; ++i) {
      op.trn[i] = c.Real();
      Require(std::isfinite(op.trn[i]) && std::fabs(op.trn[i]) <= kMaxTranslation, "TRN");
      for (std::size_t j = 0; j < 3; ++j) {
        op.rot[i][j] = c.Real();
        // Each coefficient must be whole and no larger than 9 in size.
        Require(std::fabs(op.rot[i][j]) <= kMaxRotation && op.rot[i][j] == std::trunc(op.rot[i][j]), "ROT");
      }
    }
  }
  Reader::CheckShort(c);
}

// Reads the three records of one kind: dispersion, scattering coefficients, and atoms. This
// matches the three records per kind that Job skips.
void ReadKind(Reader& reader, Kind& kind, int atoms) {
  {
    const std::vector<std::uint8_t> data = reader.Next();
    RecordCursor c(data);
    kind.DELFR = c.Real();
    kind.DELFI = c.Real();
    Reader::CheckShort(c);
    Require(std::isfinite(kind.DELFR) && std::isfinite(kind.DELFI), "DELFR");
  }
  {
    const std::vector<std::uint8_t> data = reader.Next();
    RecordCursor c(data);
    kind.SYMBOL = c.Word();
    for (std::size_t i = 0; i < 4; ++i) {
      kind.SFA[i] = c.Real();
      kind.SFB[i] = c.Real();
    }
    kind.SFC = c.Real();
    kind.BNEUT = c.Real();
    Reader::CheckShort(c);
    for (std::size_t i = 0; i < 4; ++i) Require(std::isfinite(kind.SFA[i]) && std::isfinite(kind.SFB[i]), "SFA");
    Require(std::isfinite(kind.SFC) && std::isfinite(kind.BNEUT), "SFC");
  }
  const std::vector<std::uint8_t> data = reader.Next();
  RecordCursor c(data);
  // A count of 0 still reads the atom record, which leaves the atom list empty.
  kind.atoms.assign(static_cast<std::size_t>(atoms > 0 ? atoms : 0), Atom{});
  for (Atom& atom : kind.atoms) {
    atom.SYMBOL = c.Word();
    atom.LABEL = c.Word();
    atom.x = c.Real();
    atom.y = c.Real();
    atom.z = c.Real();
    atom.FMULT = c.Real();
    atom.OCCUP = c.Real();
    atom.BTEMP = c.Real();
    // Each atom overwrites the kind's symbol, so after the loop the kind carries the last atom's
    // symbol whenever it has atoms.
    kind.SYMBOL = atom.SYMBOL;
    Require(std::isfinite(atom.x) && std::isfinite(atom.y) && std::isfinite(atom.z), "X");
    Require(atom.FMULT > 0.0f && atom.FMULT <= 1.0f, "FMULT");
    Require(std::isfinite(atom.OCCUP) && std::isfinite(atom.BTEMP), "OCCUP");
  }
  Reader::CheckShort(c);
}

class Terramix {
 public:
  Terramix(UnformattedInput& input, ListingSink& listing, ListingSink& fin)
      : reader_(input), listing_(listing), fin_(fin) {}

  TerramixStatus Run();

 private:
  void Job(int number);
  void RunJob();

  Reader reader_;
  ListingSink& listing_;
  ListingSink& fin_;
  JobBlock job_;
};

TerramixStatus Terramix::Run() {
  TerramixStatus status;
  Write(listing_, "(/,/,/,' START  T E R R A M I X')");
  try {
    const std::vector<std::uint8_t> data = reader_.Next();
    RecordCursor c(data);
    // The first record holds only the job count.
    const int NJOBS = c.Integer();
    Reader::CheckShort(c);
    status.jobs = NJOBS;
    for (int number = 1;; ++number) {
      // The blank block precedes each job and is written once more after the last, so NJOBS 2
      // writes it three times. An NJOBS of 0 or less writes it once and completes with no jobs.
      Write(listing_, "(' ',/,/,/,/,/,/)");
      if (number > NJOBS) break;
      Job(number);
    }
    // Set only when every job was read without an exception.
    status.completed = true;
  } catch (const FileStop& stop) {
    Write(listing_, "(/,A)", {stop.listingLine});
    status.problem = stop.listingLine;
  } catch (const std::exception& fault) {
    Write(listing_, "(/,' INTERMEDIATE FILE TRMX.DAT CANNOT BE PROCESSED')");
    status.problem = fault.what();
  }
  // The end banner is written on every path through Run.
  Write(listing_, "(/,' B Y E  B Y E  Z E R K  T E R R A M I X')");
  return status;
}

void Terramix::Job(int number) {
  // Resets the block so that no value of the previous job carries over.
  job_ = JobBlock{};
  if (!ReadHeader(reader_, job_)) {
    Write(listing_, "(' JOB',I5,' IS BAD DUE TO ERROR IN PREVIOUS PROGRAM',/,' GO TO NEXT JOB ',/,/)", {number});
    return;
  }
  ReadControl(reader_, job_);
  const int kinds = job_.NKIND;
  // The counts come from the file: skipping is done in 64 bits and ends at the file's end.
  auto skip = [&](long long records) {
    for (long long i = 0; i < records; ++i) reader_.Next();
  };
  if (job_.NSYM > kMaxOperators || job_.NKIND > kMaxKinds) {
    if (job_.NSYM > kMaxOperators) {
      Write(listing_, "(' NUMBER OF SYMMETRY EQUIVALENT POSITIONS=',I5,' TOO LARGE')", {job_.NSYM});
    } else {
      Write(listing_, "(' NUMBER OF ATOM KINDS=',I5,' TOO LARGE')", {job_.NKIND});
    }
    // Skips the operator record and three records per kind, so NKIND 2 skips seven records. A
    // count larger than the file ends the call when reading reaches the file's end.
    skip(1 + 3 * static_cast<long long>(kinds));
    return;
  }
  ReadOperators(reader_, job_);
  for (int k = 0; k < kinds; ++k) {
    const int atoms = job_.NATOM[static_cast<std::size_t>(k)];
    if (atoms > kMaxAtoms) {
      Write(listing_, "(' NUMBER OF ATOMS OF ONE KIND=',I5,' TOO LARGE')", {atoms});
      // Skips the current kind and every later one at three records each: NKIND 4 with the fault
      // at k = 1 skips nine records.
      skip(3 * static_cast<long long>(kinds - k));
      return;
    }
    Kind kind;
    ReadKind(reader_, kind, atoms);
    job_.kinds.push_back(std::move(kind));
  }
  // The job header is written only after all of the job's records have been read and accepted.
  Write(listing_, "('1JOB',I5,/)", {number});
  RunJob();
}

void Terramix::RunJob() {
  CellTerms terms;
  if (!SetUpCell(job_, terms)) {
    Write(listing_, kVeryBad);
    return;
  }
  WriteTitleSection(job_, listing_);
  std::vector<Reflection> table;
  for (;;) {
    const StepResult result = GenerateReflections(job_, terms, table);
    if (result == StepResult::Stop) {
      Write(listing_, kVeryBad);
      return;
    }
    if (result == StepResult::Done) break;
    // Each overflow lowers the upper limit by 5 degrees, so THMAX 60 becomes 55, and generation
    // runs again.
    const float reduced = job_.THMAX - 5.0f;
    Write(listing_,
          "(/,' *OVERFLOW*',/,' NUMBER OF REFLECTIONS IS GREATER THAN',I5,/,' *** UPPER THETA LIMIT *** IS REDUCED FROM',F6.2,' TO ',F5.2,/)",
          {kMaxReflections, job_.THMAX, reduced});
    // Stops when the lowered limit is no longer above THMIN: THMIN 10 with THMAX 14 gives 9, which
    // ends the job with the bad-luck message.
    if (!(reduced > job_.THMIN) || !(reduced < job_.THMAX)) {
      Write(listing_, kBadLuck);
      return;
    }
    job_.THMAX = reduced;
    // Recomputes the cell terms because they hold the sin² limits, so the lowered THMAX takes
    // effect on the next pass.
    if (!SetUpCell(job_, terms)) {
      Write(listing_, kVeryBad);
      return;
    }
  }
  // When this returns false the job ends here without a further message from this method.
  if (!WriteHeaderSections(job_, listing_, fin_)) return;
  // Fewer than two reflections give no table or plot.
  if (table.size() < 2) {
    Write(listing_, kBadLuck);
    return;
  }
  // Sorted before the intensities are computed, so values[j], fault.reflection and the plot's
  // binary searches all follow increasing sin²θ.
  SortReflections(table);
  std::vector<ReflectionValues> values;
  float IMAX = 0.0f;
  NonFiniteFault fault;
  const StepResult result = ComputeIntensities(job_, table, values, IMAX, &fault);
  if (result == StepResult::NotFinite) {
    WriteNotFinite(job_, table[fault.reflection], fault, listing_);
    return;
  }
  if (result != StepResult::Done) {
    Write(listing_, kVeryBad);
    return;
  }
  WriteTableAndPlot(job_, table, values, IMAX, listing_, fin_);
}

}  // namespace

TerramixStatus RunJobs(UnformattedInput& input, ListingSink& listing, ListingSink& fin) {
  Terramix run(input, listing, fin);
  return run.Run();
}

TerramixStatus RunTerramix() {
  TerramixStatus status;
  UnformattedInput input;
  // A failed open of the input is reported only after the listing is open, so the failure can be
  // written into it.
  const bool haveInput = input.Open(kUnitDeck, kIntermediateFile);
  FormattedOutput listing;
  // Without a listing nothing is written, and the listing's message is the problem.
  if (!listing.Open(kUnitListing, kListingFile)) {
    status.problem = listing.message();
    return status;
  }
  FormattedOutput fin;
  const bool haveFin = fin.Open(kUnitSideFile, kSideFile);
  RecordCollector discard;
  // Without the side file its lines go to a collector that is discarded.
  ListingSink& finSink = haveFin ? static_cast<ListingSink&>(fin) : discard;
  if (!haveInput) {
    Write(listing, "(/,/,/,' START  T E R R A M I X')");
    Write(listing, "(/,' INTERMEDIATE FILE TRMX.DAT CANNOT BE READ')");
    Write(listing, "(/,' B Y E  B Y E  Z E R K  T E R R A M I X')");
    status.problem = input.message();
  } else {
    if (!haveFin) Write(listing, "(/,' SIDE FILE FIN CANNOT BE WRITTEN')");
    status = RunJobs(input, listing, finSink);
    input.Close();
  }
  // A close failure is reported only when no earlier problem was recorded.
  if (haveFin && !fin.Close() && status.problem.empty()) status.problem = fin.message();
  if (!listing.Close() && status.problem.empty()) status.problem = listing.message();
  return status;
}

}  // namespace kestrel::calc::trmx
