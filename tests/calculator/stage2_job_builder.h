// Builders for stage-2 tests: job blocks, intermediate-file bytes, a run into memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calculator/records.h"
#include "calculator/scattering_tables.h"
#include "calculator/stage2/terramix.h"

namespace kestrel::calc::testing {

using trmx::Atom;
using trmx::JobBlock;
using trmx::Kind;
using trmx::Operator;

// An operator from its three rows: translation, then the three rotation coefficients.
inline Operator Op(std::array<float, 4> row1, std::array<float, 4> row2, std::array<float, 4> row3) {
  // Each row array is read as the translation at index 0 and the coefficients of x, y and z at
  // indices 1 to 3, so the rows {0, -1, 0, 0}, {0.5, 0, 1, 0} and {0.5, 0, 0, -1} give -x, 1/2 +
  // y, 1/2 - z.
  Operator op;
  const std::array<std::array<float, 4>, 3> rows = {row1, row2, row3};
  for (std::size_t i = 0; i < 3; ++i) {
    op.trn[i] = rows[i][0];
    for (std::size_t j = 0; j < 3; ++j) op.rot[i][j] = rows[i][j + 1];
  }
  return op;
}

// Zero translations and a unit diagonal.
inline Operator Identity() { return Op({0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}); }

// A kind with the coefficients of the calculator's form-factor table.
inline Kind TableKind(const std::string& symbol) {
  Kind kind;
  kind.SYMBOL = Word4(symbol);
  // The whole table is scanned without stopping at a match, so a repeated symbol takes its last
  // row, and an unknown symbol leaves the coefficients and SFC as a default Kind has them; a row
  // holds four a, b pairs in coef[0..7] and the constant in coef[8].
  for (const FormFactorRow& row : kFormFactorTable) {
    if (Word4(symbol) == row.symbol) {
      for (std::size_t i = 0; i < 4; ++i) {
        kind.SFA[i] = row.coef[2 * i];
        kind.SFB[i] = row.coef[2 * i + 1];
      }
      kind.SFC = row.coef[8];
    }
  }
  return kind;
}

inline Atom MakeAtom(const std::string& symbol, const std::string& label, float x, float y, float z, float fmult,
                     float occup = 1.0f, float btemp = 0.0f) {
  Atom atom;
  atom.SYMBOL = Word4(symbol);
  atom.LABEL = Word4(label);
  atom.x = x;
  atom.y = y;
  atom.z = z;
  atom.FMULT = fmult;
  atom.OCCUP = occup;
  atom.BTEMP = btemp;
  return atom;
}

// A job with a title, blank space-group text and the given cell and system.
inline JobBlock MakeJob(const std::string& title, int isyst, std::array<float, 6> cell, float wave, float thmin,
                        float thmax) {
  JobBlock job;
  // Padded to 76 characters, the title fills 19 words of four; the last word then keeps only
  // characters 72 and 73 plus two blanks, so at most 74 characters reach the file and longer
  // titles are cut.
  std::string padded = title;
  padded.resize(76, ' ');
  for (std::size_t i = 0; i < 19; ++i) job.TITLE[i] = padded.substr(4 * i, 4);
  job.TITLE[18] = padded.substr(72, 2) + "  ";
  // ICENT, ILATT, anode and geometry text are fixed here; a test that needs other values sets the
  // fields after the call.
  for (std::string& word : job.SGTEXT) word = "    ";
  job.CELL = cell;
  job.WAVE = wave;
  job.ISYST = isyst;
  job.ICENT = 0;
  job.ILATT = 1;
  job.THMIN = thmin;
  job.THMAX = thmax;
  job.ANODE = "CU  ";
  job.GEOTXT = "DS  ";
  return job;
}

// Sets the space-group text, one character a word.
inline void SetSpaceGroup(JobBlock& job, const std::string& symbol) {
  job.SGGIVEN = 1;
  // Characters past the 36th are dropped, and a shorter symbol is filled out with blank words.
  for (std::size_t i = 0; i < 36; ++i) job.SGTEXT[i] = std::string(1, i < symbol.size() ? symbol[i] : ' ') + "   ";
}

// The records of one job: R1, and for a written job R2, R3 and R4-R6 per kind. NSYM, NKIND
// and NATOM are taken from the operators and kinds unless `keepCounts` is set.
inline std::vector<std::vector<std::uint8_t>> JobRecords(JobBlock job, bool failed = false, bool keepCounts = false) {
  std::vector<std::vector<std::uint8_t>> records;
  RecordBuilder r1;
  for (const std::string& word : job.TITLE) r1.Word(word);
  // A failed job is marked by a first cell edge of -1 and ends after R1; none of the later records
  // is written for it.
  r1.Real(failed ? -1.0f : job.CELL[0]);
  for (std::size_t i = 1; i < 6; ++i) r1.Real(job.CELL[i]);
  r1.Real(job.WAVE);
  for (const std::string& word : job.SGTEXT) r1.Word(word);
  r1.Integer(job.SGGIVEN).Word(job.ANODE).Word(job.GEOTXT);
  records.push_back(r1.bytes());
  if (failed) return records;
  // Rebuilding the counts keeps R2 consistent with the R3 to R6 that follow; only the first eight
  // kinds get a NATOM entry, while NKIND counts them all.
  if (!keepCounts) {
    job.NSYM = static_cast<int>(job.ops.size());
    job.NKIND = static_cast<int>(job.kinds.size());
    job.NATOM.fill(0);
    for (std::size_t k = 0; k < job.kinds.size() && k < 8; ++k) job.NATOM[k] = static_cast<int>(job.kinds[k].atoms.size());
  }
  RecordBuilder r2;
  // The field order is the layout the reader expects, one four-byte item each, so the hostile
  // tests reach THMIN as item 4, THMAX as 5, NPLOT as 7 and NKIND as 10 by position alone.
  r2.Integer(job.ISYST).Integer(job.ICENT).Integer(job.ILATT).Integer(job.NSYM).Real(job.THMIN).Real(job.THMAX);
  r2.Integer(job.LMODE).Integer(job.NPLOT).Real(job.ANOM).Integer(job.IGEOM).Integer(job.NKIND);
  for (int n : job.NATOM) r2.Integer(n);
  r2.Integer(job.KH00).Integer(job.K0K0).Integer(job.K00L).Integer(job.KHHL).Integer(job.KH0L).Integer(job.KHK0);
  r2.Integer(job.K0KL).Integer(job.LAUE);
  records.push_back(r2.bytes());
  RecordBuilder r3;
  // Twelve reals per operator, row by row in the order Op takes them; an empty operator list still
  // writes an empty record.
  for (const Operator& op : job.ops) {
    for (std::size_t i = 0; i < 3; ++i) {
      r3.Real(op.trn[i]);
      for (std::size_t j = 0; j < 3; ++j) r3.Real(op.rot[i][j]);
    }
  }
  records.push_back(r3.bytes());
  // Three records per kind in this order: the dispersion terms, then symbol, form-factor
  // coefficients and neutron length, then eight fields per atom.
  for (const Kind& kind : job.kinds) {
    records.push_back(RecordBuilder().Real(kind.DELFR).Real(kind.DELFI).bytes());
    RecordBuilder r5;
    r5.Word(kind.SYMBOL);
    for (std::size_t i = 0; i < 4; ++i) r5.Real(kind.SFA[i]).Real(kind.SFB[i]);
    r5.Real(kind.SFC).Real(kind.BNEUT);
    records.push_back(r5.bytes());
    RecordBuilder r6;
    for (const Atom& atom : kind.atoms) {
      r6.Word(atom.SYMBOL).Word(atom.LABEL).Real(atom.x).Real(atom.y).Real(atom.z).Real(atom.FMULT).Real(atom.OCCUP);
      r6.Real(atom.BTEMP);
    }
    records.push_back(r6.bytes());
  }
  return records;
}

// The bytes of an intermediate file: start byte, R0 with `njobs`, the records, end byte.
inline std::vector<std::uint8_t> IntermediateBytes(int njobs, const std::vector<std::vector<std::uint8_t>>& records) {
  // The job count in R0 is passed apart from the records, so a test can claim more or fewer jobs
  // than it writes.
  std::vector<std::uint8_t> bytes = {kFileStartByte};
  auto append = [&](const std::vector<std::uint8_t>& data) {
    const std::vector<std::uint8_t> framed = FrameRecord(data);
    bytes.insert(bytes.end(), framed.begin(), framed.end());
  };
  // Every record, R0 included, goes through FrameRecord before it is appended.
  append(RecordBuilder().Integer(njobs).bytes());
  for (const auto& record : records) append(record);
  bytes.push_back(kFileEndByte);
  return bytes;
}

// The counts in R0 and in each R2 follow the given jobs, since JobRecords runs with its defaults.
inline std::vector<std::uint8_t> IntermediateBytes(const std::vector<JobBlock>& jobs) {
  std::vector<std::vector<std::uint8_t>> records;
  for (const JobBlock& job : jobs) {
    for (auto& record : JobRecords(job)) records.push_back(std::move(record));
  }
  return IntermediateBytes(static_cast<int>(jobs.size()), records);
}

// A stage-2 run on intermediate-file bytes, into memory.
struct Stage2Run {
  trmx::TerramixStatus status;
  std::vector<std::string> listing;
  std::vector<std::string> fin;
};

// The bytes are read as the deck unit; listing and side-file lines land in two collectors whose
// records are moved into the result.
inline Stage2Run RunStage2(std::vector<std::uint8_t> bytes) {
  UnformattedInput input;
  input.OpenBytes(kUnitDeck, std::move(bytes));
  RecordCollector listing, fin;
  Stage2Run run;
  run.status = trmx::RunJobs(input, listing, fin);
  run.listing = std::move(listing.records);
  run.fin = std::move(fin.records);
  return run;
}

// Each line, the last one too, ends in CR LF, so the text compares byte for byte with fixture
// files read in binary mode.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace kestrel::calc::testing
