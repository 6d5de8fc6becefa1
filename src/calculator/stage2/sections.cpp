// Job header sections of the stage-2 listing: cell, range, symmetry, conditions, atoms, factors.
#include <cmath>

#include "calculator/fmtmask.h"
#include "calculator/stage2/listing.h"

namespace kestrel::calc::trmx {

namespace {

// Indexed by the row that GeometryWords picks; each name is 20 characters, giving five A4 words.
const char* const kGeometryNames[5] = {" DEBYE SCHERRER     ", "SPECIAL WITH LP=1   ", " NEUTRON DIFFRACTION",
                                       "     GUINIER CAMERA ", " GUINIER CAMERA     "};
// Indexed by ILATT - 1; each name is 12 characters, which WriteSymmetrySection splits into three
// A4 words.
const char* const kLatticeNames[7] = {"PRIMITIVE   ", "BODY CENTRED", "RHOMBOHEDRAL", "FACE CENTRED",
                                      "A -CENTRED  ", "B -CENTRED  ", "C -CENTRED  "};
const char* const kFractionWords[7] = {"3/4 ", "2/3 ", "1/2 ", "1/3 ", "1/4 ", "1/6 ", "5/6 "};
// Parallel to kFractionWords. A translation within 0.01 of a value gets that word, so 0.5 prints
// as 1/2, and -0.25, first moved to 0.75, prints as 3/4.
const float kFractionValues[7] = {0.75f, 0.6667f, 0.5f, 0.3333f, 0.25f, 0.16667f, 0.83333f};
const char* const kUnsignedWords[3] = {"  X ", "  Y ", "  Z "};
const char* const kPlusWords[3] = {" +X ", " +Y ", " +Z "};
const char* const kMinusWords[3] = {" -X ", " -Y ", " -Z "};

// Gives the twelve words of the 12A4 tail of each equivalent-position line. They are all blank for
// code 1 or any code outside 2 to 7; otherwise they are +(0 0 0, followed by the centring
// translations, so code 2 gives +(0 0 0,1/2 1/2 1/2).
std::vector<std::string> CentringWords(int ILATT) {
  std::vector<std::string> words(12, "    ");
  std::vector<std::string> tail;
  switch (ILATT) {
    case 2: tail = {"1/2 ", "1/2 ", "1/2)"}; break;
    case 3: tail = {"2/3 ", "1/3 ", "1/3,", "1/3 ", "2/3 ", "2/3)"}; break;
    case 4: tail = {"1/2 ", "1/2 ", " 0, ", "1/2 ", " 0  ", "1/2,", " 0  ", "1/2 ", "1/2)"}; break;
    case 5: tail = {" 0  ", "1/2 ", "1/2)"}; break;
    case 6: tail = {"1/2 ", " 0  ", "1/2)"}; break;
    case 7: tail = {"1/2 ", "1/2 ", " 0 )"}; break;
    default: return words;
  }
  words[0] = "+(0 ";
  words[1] = "0 0,";
  for (std::size_t i = 0; i < tail.size(); ++i) words[2 + i] = tail[i];
  return words;
}

std::string LatticeName(int ILATT) {
  // Codes outside 1 to 7 print as twelve blanks.
  return ILATT >= 1 && ILATT <= 7 ? kLatticeNames[ILATT - 1] : std::string(12, ' ');
}

}  // namespace

std::vector<std::string> GeometryWords(int IGEOM) {
  // Negative codes take row 0 and codes above 4 take row 3, so IGEOM 9 prints as the Guinier
  // camera.
  const int row = IGEOM < 0 ? 0 : IGEOM > 4 ? 3 : IGEOM;
  const std::string name = kGeometryNames[row];
  std::vector<std::string> words;
  for (std::size_t i = 0; i < 20; i += 4) words.push_back(name.substr(i, 4));
  return words;
}

// Every code other than 4 gets kGuinierDiameter3; the range section asks for a diameter only for
// codes 3 and 4.
float CameraDiameter(int IGEOM) { return IGEOM == 4 ? kGuinierDiameter4 : kGuinierDiameter3; }

void WriteTitleSection(const JobBlock& job, ListingSink& listing) {
  std::vector<FItem> items(job.TITLE.begin(), job.TITLE.end());
  Write(listing, "(/,' INTENSITY CALCULATION FOR ',19A4,/)", items);
}

void EQUPOS(const JobBlock& job, ListingSink& listing) {
  Write(listing, "(/,' EQUIVALENT POINT POSITIONS',/)");
  const std::string separator = job.ICENT == 1 ? "," : " ";
  const std::vector<std::string> centring = CentringWords(job.ILATT);
  for (const Operator& op : job.ops) {
    std::vector<std::string> words(12, "    ");
    float sign = 1.0f;
    std::size_t pointer = 0;
    for (;;) {
      for (int i = 1; i <= 3; ++i) {
        const std::size_t start = pointer;
        // Each coordinate has two word places; a third term is not shown.
        auto put = [&](const std::string& word) {
          if (pointer < start + 2) words[pointer++] = word;
        };
        // A negative translation is moved into 0..1 before the lookup. An unmatched value ends the
        // whole section after the error line, so later operators are not listed.
        float t = op.TRN(i) * sign;
        if (t < 0.0f) t += 1.0f;
        if (t != 0.0f) {
          int found = -1;
          for (int f = 0; f < 7 && found < 0; ++f) {
            if (std::fabs(kFractionValues[f] - t) < 0.01f) found = f;
          }
          if (found < 0) {
            Write(listing, "(' EQUIPOINT CODE BADLY INTERPRETED')");
            return;
          }
          put(kFractionWords[found]);
        }
        for (int column = 1; column <= 3; ++column) {
          const float r = op.ROT(i, column) * sign;
          if (r == 0.0f) continue;
          if (r < 0.0f) {
            put(kMinusWords[column - 1]);
          } else {
            // The first word of a coordinate carries no sign, so z + 1/2 reads 1/2 +Z while a lone
            // z reads Z.
            put(pointer == start ? kUnsignedWords[column - 1] : kPlusWords[column - 1]);
          }
        }
        // Jumps to the next pair even when fewer than two words were put, so each coordinate keeps
        // its own columns.
        pointer = start + 2;
      }
      // The second round runs only for a centrosymmetric job; pointer then carries on from word 6.
      if (sign == 1.0f && job.ICENT == 1) {
        sign = -1.0f;
        continue;
      }
      break;
    }
    std::vector<FItem> items;
    // Items follow the format: six words with commas, two more words, then the other half with the
    // separator, then the centring words.
    for (std::size_t w = 0; w < 6; ++w) items.emplace_back(words[w]);
    items.emplace_back(words[6]);
    items.emplace_back(words[7]);
    items.emplace_back(separator);
    items.emplace_back(words[8]);
    items.emplace_back(words[9]);
    items.emplace_back(separator);
    items.emplace_back(words[10]);
    items.emplace_back(words[11]);
    for (const std::string& word : centring) items.emplace_back(word);
    Write(listing, "(1X,2(2A3,','),2A3,5X,2(2A3,A1),2A3,2X,12A4)", items);
  }
}

void WriteStatisticLine(const ElectronSums& sums, bool xray, ListingSink& fin) {
  const std::string text = "2*SIGMA Z(j)^3 *(SIGMA Z(J)^2)^(-3/2)=";
  // Uses S2 = Σ w·Z³ and S3 = Σ w·Z² as CountCellContent forms them. For example, four atoms with
  // Z = 6 give 2·864 / 144^1.5 = 1.0.
  const float statistic = xray && sums.S3 > 0.0f ? 2.0f * sums.S2 / std::pow(sums.S3, 1.5f) : 0.0f;
  // Neutron jobs, a non-positive or NaN S3, and a non-finite quotient all give the undefined line.
  if (!xray || !(sums.S3 > 0.0f) || !std::isfinite(statistic)) {
    fin.Record(ListDirected({text, " STATISTIC UNDEFINED"}));
    return;
  }
  fin.Record(ListDirected({text, statistic}));
}

namespace {

// --- cell ---
void WriteCellSection(const JobBlock& job, ListingSink& listing) {
  const float a = job.CELL[0], b = job.CELL[1], c = job.CELL[2], lambda = job.WAVE;
  // Each system prints only the lengths and angles its formula uses; code 7 and any unlisted code
  // print the full triclinic set.
  switch (job.ISYST) {
    case 1:
      Write(listing, "(/,' MONOCLINIC STRUCTURE')");
      Write(listing, "(' A=',F9.5,/,' B=',F9.5,/,' C=',F9.5,/,' BETA=',F9.5,/,' WL=',F8.5)",
            {a, b, c, job.CELL[4], lambda});
      break;
    case 2:
      Write(listing, "(/,' ORTHORHOMBIC STRUCTURE')");
      Write(listing, "(' A=',F9.5,/,' B=',F9.5,/,' C=',F9.5,/,' WL=',F8.5,/)", {a, b, c, lambda});
      break;
    case 3:
    case 4:
    case 6:
      Write(listing, job.ISYST == 3 ? "(/,' TRIGONAL STRUCTURE')"
                     : job.ISYST == 4 ? "(/,' TETRAGONAL STRUCTURE')"
                                      : "(/,' HEXAGONAL STRUCTURE')");
      Write(listing, "(' A=',F9.5,/,' C=',F9.5,/,' WL=',F8.5)", {a, c, lambda});
      break;
    case 5:
      Write(listing, "(/,' CUBIC STRUCTURE')");
      Write(listing, "(' A=',F9.5,/,' WL=',F8.5)", {a, lambda});
      break;
    default:
      Write(listing, "(/,' TRICLINIC STRUCTURE')");
      Write(listing, "(' A=',F9.5,/,' B=',F9.5,/,' C=',F9.5,/,' ALPHA=',F9.5,/,' BETA=',F9.5,/,' GAMMA=',F9.5,/,' WL=',F8.5)",
            {a, b, c, job.CELL[3], job.CELL[4], job.CELL[5], lambda});
      break;
  }
}

// --- angular range and geometry ---
void WriteRangeSection(const JobBlock& job, ListingSink& listing) {
  std::vector<FItem> range = {job.THMIN, job.THMAX};
  for (const std::string& word : GeometryWords(job.IGEOM)) range.emplace_back(word);
  Write(listing, "(/,' CALCULATION BETWEEN TL = ',F4.1,' AND TH =',F6.1,' DEGREES THETA  ',/,/,' DIFFRACTION GEOMETRY =',5A4)",
        range);
  if (job.IGEOM == 3 || job.IGEOM == 4) {
    Write(listing,
          "(/,2X,' DIAMETER',F9.4,' MM',/,2X,' ANGLE BETWEEN NORMAL TO PLANE OF SPECIMEN AND INCIDENT BEAM',F7.2,' DEG.',/,2X,' D-SPACING OF MONOCHROMATOR',F7.3,' ANGSTROM')",
          {CameraDiameter(job.IGEOM), kGuinierAngle, kMonochromatorD});
  }
}

// --- symmetry: space group, equivalent positions, Laue symmetry, centre, lattice ---
void WriteSymmetrySection(const JobBlock& job, ListingSink& listing) {
  // SGGIVEN 0 prints NOT; SGTEXT goes out as 36 single characters.
  std::vector<FItem> group = {job.SGGIVEN != 0 ? "    " : " NOT"};
  for (const std::string& word : job.SGTEXT) group.emplace_back(word);
  Write(listing, "(/,' SPACE GROUP',A4,' GIVEN ON SPCGRP-CARD ',36A1)", group);
  EQUPOS(job, listing);
  // LAUE 2 prints HIGH and any other value prints LOW. This matches the Acceptor, which swaps H
  // and K only when LAUE is not 2.
  if (job.ISYST >= 3) Write(listing, "(/,1X,A4,' LAUE SYMMETRY')", {job.LAUE == 2 ? "HIGH" : "LOW "});
  Write(listing, "(/,' THERE IS ',A2,' SYMMETRY CENTRE AT THE ORIGIN')", {job.ICENT == 1 ? " A" : "NO"});
  const std::string lattice = LatticeName(job.ILATT);
  Write(listing, "(/,1X,3A4,' BRAVAIS LATTICE')", {lattice.substr(0, 4), lattice.substr(4, 4), lattice.substr(8, 4)});
}

// --- reflection conditions ---
void WriteConditionsSection(const JobBlock& job, ListingSink& listing) {
  Write(listing, "(/,' CONDITIONS LIMITING POSSIBLE REFLECTIONS',/)");
  switch (job.ILATT) {
    case 1: Write(listing, "(' HKL  NONE')"); break;
    case 2: Write(listing, "(' HKL WITH H+K+L=2N ONLY')"); break;
    case 3: Write(listing, "(' HKL WITH -H+K+L=3N ONLY')"); break;
    case 4: Write(listing, "(' HKL WITH H,K,L ALL EVEN OR ALL ODD ONLY')"); break;
    case 5: Write(listing, "(' HKL WITH K+L=2N ONLY')"); break;
    case 6: Write(listing, "(' HKL WITH H+L=2N ONLY')"); break;
    case 7: Write(listing, "(' HKL WITH H+K=2N ONLY')"); break;
    default: break;
  }
  // These lines mirror the codes that Lattice and Zones test; for example, KHK0 3 matches the zone
  // rule that requires the second index to be even, printed as K=2N.
  if (job.KHK0 == 2 || job.KHK0 == 4) Write(listing, "(' HKO WITH H+K=',I1,'N ONLY')", {job.KHK0});
  if (job.KHK0 == 3) Write(listing, "(' HKO WITH K=2N ONLY')");
  if (job.KHK0 == 5) Write(listing, "(' HKO WITH H=2N ONLY')");
  if (job.K0KL == 2 || job.K0KL == 4) Write(listing, "(' OKL WITH K+L=',I1,'N ONLY')", {job.K0KL});
  if (job.K0KL == 3) Write(listing, "(' OKL WITH L=2N ONLY')");
  if (job.K0KL == 5) Write(listing, "(' OKL WITH K=2N ONLY')");
  if (job.KH0L == 2 || job.KH0L == 4) Write(listing, "(' HOL WITH H+L=',I1,'N ONLY')", {job.KH0L});
  if (job.KH0L == 3) Write(listing, "(' HOL WITH L=2N ONLY')");
  if (job.KH0L == 5) Write(listing, "(' HOL WITH H=2N ONLY')");
  if (job.KHHL == 2) Write(listing, "(' HHL WITH L=2N ONLY')");
  if (job.KHHL == 3) Write(listing, "(' HHL WITH 2H+L=4N ONLY')");
  if (job.KH00 > 1) Write(listing, "(' HOO WITH H=',I1,'N ONLY')", {job.KH00});
  if (job.K0K0 > 1) Write(listing, "(' OKO WITH K=2N ONLY')");
  if (job.K00L > 1) Write(listing, "(' OOL WITH L=',I1,'N ONLY')", {job.K00L});
}

// The cell content of every atom and the electron sums, or the first atom whose numbers are not
// finite (an occupancy far beyond any real one).
struct CellContent {
  // The sums start at zero. With X-rays, S1, S3 and S2 hold the weighted first, second and third
  // powers of the electron count.
  ElectronSums sums;
  // Both point into job.kinds and stay null when every atom is finite.
  const Kind* badKind = nullptr;
  const Atom* badAtom = nullptr;
};

// Weights each atom by FMULT·positions·OCCUP. For example, FMULT 0.5, 8 positions and OCCUP 1 give
// 4 atoms, so Z = 6 adds 24 to S1, 144 to S3 and 864 to S2. Neutron jobs leave the sums at zero
// and test only the atom total.
CellContent CountCellContent(const JobBlock& job) {
  CellContent content;
  const float positions = PositionsInCell(job);
  const bool xray = job.IGEOM != 2;
  for (const Kind& kind : job.kinds) {
    const float nel = static_cast<float>(ElectronsOfKind(kind));
    for (const Atom& atom : kind.atoms) {
      const float total = atom.FMULT * positions * atom.OCCUP;
      if (xray) {
        const float w = atom.OCCUP * atom.FMULT * positions;
        content.sums.S1 += w * nel;
        content.sums.S3 += w * nel * nel;
        content.sums.S2 += w * nel * nel * nel;
      }
      const ElectronSums& s = content.sums;
      // The test runs after the atom's terms are added, so the atom whose contribution overflows
      // is the one reported, and the scan stops there.
      if (!std::isfinite(total) || !std::isfinite(s.S1) || !std::isfinite(s.S2) || !std::isfinite(s.S3)) {
        content.badKind = &kind;
        content.badAtom = &atom;
        return content;
      }
    }
  }
  return content;
}

// The atom card at fault, with its values in a form that always fits.
void WriteAtomAtFault(const Kind& kind, const Atom& atom, ListingSink& listing) {
  // Only the first two label characters are joined to the symbol.
  listing.Record(ListDirected({" CHECK THE ATOM CARD OF " + kind.SYMBOL + atom.LABEL.substr(0, 2) + "  B=", atom.BTEMP,
                               " OCCUP=", atom.OCCUP}));
}

// --- atoms in the unit cell ---
void WriteCellContentSection(const JobBlock& job, ListingSink& listing) {
  const float positions = PositionsInCell(job);
  Write(listing, "(/,' NUMBER OF ATOMS IN UNIT CELL',/,/,' ELEMENT NUMBER*  0CCUP=  NTOTAL')");
  for (const Kind& kind : job.kinds) {
    for (const Atom& atom : kind.atoms) {
      // count is FMULT times the positions per cell; NTOTAL multiplies it by OCCUP.
      const float count = atom.FMULT * positions;
      Write(listing, "(2X,A4,A2,F7.1,'*',F7.3,'=',F8.3)", {kind.SYMBOL, atom.LABEL, count, atom.OCCUP, count * atom.OCCUP});
    }
  }
}

// --- scattering factors, dispersion, F(0,0,0) ---
void WriteFactorSection(const JobBlock& job, const ElectronSums& sums, ListingSink& listing, ListingSink& fin) {
  const bool xray = job.IGEOM != 2;
  Write(listing, "(/,' SCATTERING FACTOR  COEFFICIENTS',/)");
  for (const Kind& kind : job.kinds) {
    // Neutron jobs list one scattering length per kind and no electron count.
    if (!xray) {
      Write(listing, "(/,1X,A4,2X,' F=',F6.3,' CM-12',/)", {kind.SYMBOL, kind.BNEUT});
      continue;
    }
    // Writes four a/b coefficient pairs and c, then the electron count that ElectronsOfKind gives.
    Write(listing, "(1X,A4,9F9.5,/,5X,' NUMBER OF ELECTRONS=',I5,9X,'(CALCULATED USING ABOVE COEFFICIENTS)')",
          {kind.SYMBOL, kind.SFA[0], kind.SFB[0], kind.SFA[1], kind.SFB[1], kind.SFA[2], kind.SFB[2], kind.SFA[3],
           kind.SFB[3], kind.SFC, ElectronsOfKind(kind)});
    Write(listing, "(6X,'DELFR=',F7.3,2X,'DELFI=',F7.3,5X,' (ANOMALOUS DISPERSION CORRECTION TERMS)',/)",
          {kind.DELFR, kind.DELFI});
  }
  // The side file gets its one statistic line here, between the factors and the dispersion line of
  // the listing.
  WriteStatisticLine(sums, xray, fin);
  Write(listing, job.ANOM == 0.0f ? "(/,' NO CORRECTION FOR ANOMALOUS DISPERSION WILL BE MADE')"
                                  : "(/,' CORRECTION FOR ANOMALOUS DISPERSION WILL BE MADE')");
  if (xray) {
    const float rounded = std::round(sums.S1);
    // Rounds to the nearest integer, so S1 23.6 prints 24. A NaN, or a magnitude of 2·10⁹ or more,
    // prints 0, which keeps the int conversion defined.
    const int F000 = std::isfinite(rounded) && std::fabs(rounded) < 2.0e9f ? static_cast<int>(rounded) : 0;
    Write(listing, "(/,' NUMBER OF ELECTRONS IN UNIT CELL   F(0,0,0)=',I8)", {F000});
  }
}

// --- atom positions ---
void WritePositionSection(const JobBlock& job, ListingSink& listing) {
  Write(listing, "(/,' ATOM  POSITIONS',/,/,' ELEMENT   X/A     ',' Y/B      Z/C    FMULT   OCCUP   BTEMP')");
  for (const Kind& kind : job.kinds) {
    std::vector<FItem> items;
    for (const Atom& atom : kind.atoms) {
      items.insert(items.end(), {kind.SYMBOL, atom.LABEL, atom.x, atom.y, atom.z, atom.FMULT, atom.OCCUP, atom.BTEMP});
    }
    // One write per kind carries eight items for each of its atoms.
    Write(listing, "(1X,A4,A2,3F9.6,F7.4,F8.4,F7.3)", items);
  }
}

}  // namespace

// Cell, range, symmetry and conditions are always written. The content check comes next, so a job
// whose cell content is not finite ends with the fault lines, and neither the later sections nor
// the statistic line is written.
bool WriteHeaderSections(const JobBlock& job, ListingSink& listing, ListingSink& fin) {
  WriteCellSection(job, listing);
  WriteRangeSection(job, listing);
  WriteSymmetrySection(job, listing);
  WriteConditionsSection(job, listing);
  const CellContent content = CountCellContent(job);
  if (content.badAtom) {
    Write(listing, "(/,' THE CONTENT OF THE UNIT CELL IS NOT A FINITE NUMBER')");
    WriteAtomAtFault(*content.badKind, *content.badAtom, listing);
    Write(listing, "(' GO TO NEXT JOB ',/,/)");
    return false;
  }
  WriteCellContentSection(job, listing);
  WriteFactorSection(job, content.sums, listing, fin);
  WritePositionSection(job, listing);
  return true;
}

void WriteNotFinite(const JobBlock& job, const Reflection& reflection, const NonFiniteFault& fault,
                    ListingSink& listing) {
  // The indices are cast to int for the I4 fields.
  Write(listing, "(/,' REFLECTION',3I4,' HAS NO FINITE INTENSITY')",
        {static_cast<int>(reflection.h), static_cast<int>(reflection.k), static_cast<int>(reflection.l)});
  // fault.kind and fault.atom count from 1. When either is out of range, the atom card line is
  // left out and only the reflection line and the closing line appear.
  if (fault.kind >= 1 && fault.kind <= static_cast<int>(job.kinds.size())) {
    const Kind& kind = job.kinds[static_cast<std::size_t>(fault.kind - 1)];
    if (fault.atom >= 1 && fault.atom <= static_cast<int>(kind.atoms.size())) {
      WriteAtomAtFault(kind, kind.atoms[static_cast<std::size_t>(fault.atom - 1)], listing);
    }
  }
  Write(listing, "(' GO TO NEXT JOB ',/,/)");
}

}  // namespace kestrel::calc::trmx
