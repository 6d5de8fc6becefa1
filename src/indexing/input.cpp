// Indexing input: the job reader (title, observed lines, control card), the card's value
// fields, the higher-order line check and the STOP LIMITS block of the reports.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "indexing/treor.h"
#include "platform/seams.h"   // MsgBox
#include "platform/vbtext.h"  // DialogVal, Trim, VbError

namespace kestrel::indexing {

namespace {

constexpr double kMaxSinSqTest = 0.327;  // test lines lie below this sin^2(theta)
constexpr int kMaxZCount = 100000;       // formula-unit counts with density windows

bool Is16Bit(int64_t v) { return v >= -32768 && v <= 32767; }

// The next character of the card: columns 1 to 80 of each line (blanks past a short line's end),
// the next line read once column 80 has been passed. False at the end of the file.
bool NextCardCharacter(platform::TextReader& in, CardResult& r, char& c) {
  if (r.column >= 80) {
    if (in.Eof()) return false;
    r.lastLine = in.LineInput();
    r.column = 0;
  }
  c = r.column < r.lastLine.size() ? r.lastLine[r.column] : ' ';
  ++r.column;
  return true;
}

// An item ended by "*" whose name begins with the three letters END ends the card. A name is
// the part of the item before its first "=", so it begins with END exactly when the item does.
bool EndsCard(std::string_view item, char delimiter) {
  return delimiter == '*' && item.substr(0, 3) == "END";
}

// A text that begins with a number (an optional sign, then a digit or a point and a digit), as
// a line value that is meant as one does.
bool BeginsWithNumber(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

}  // namespace

// --- value fields ---

void ATNCS(char JJ, int& KNUM, int& L) {
  if (JJ >= '0' && JJ <= '9') {
    KNUM = JJ - '0';
    L = 0;
  } else {
    KNUM = 0;
    L = 1;
  }
}

AtncValue ATNC(std::string_view IVAL) {
  AtncValue r;
  std::string f(IVAL);
  bool negative = false;
  if (const auto minus = f.find('-'); minus != std::string::npos) {
    f[minus] = ' ';
    negative = true;
  }
  const auto point = f.find('.');
  const std::string whole = point == std::string::npos ? f : f.substr(0, point);
  const std::string frac = point == std::string::npos ? std::string() : f.substr(point + 1);
  int64_t w = 0;
  int wholeDigits = 0;
  for (char c : whole) {
    if (c == ' ') continue;
    int knum = 0, l = 0;
    ATNCS(c, knum, l);
    if (l != 0 || wholeDigits >= 18) return r;  // IQ 3
    w = w * 10 + knum;
    ++wholeDigits;
  }
  if (point == std::string::npos) {
    r.IQ = 1;
    r.IT = negative ? -w : w;
    return r;
  }
  int64_t fr = 0;
  int fracDigits = 0;
  for (char c : frac) {
    if (c == ' ') continue;
    int knum = 0, l = 0;
    ATNCS(c, knum, l);
    if (l != 0 || fracDigits >= 18) return r;  // a sign, an exponent letter, a second point
    fr = fr * 10 + knum;
    ++fracDigits;
  }
  double v = static_cast<double>(w) + static_cast<double>(fr) / std::pow(10.0, fracDigits);
  r.IQ = 2;
  r.RT = negative ? -v : v;
  return r;
}

// --- the control card ---

CardResult FFCCR(platform::TextReader& in, std::array<int, 54>& NFILD,
                 std::array<double, 9>& RFILD) {
  CardResult r;
  std::string item;
  char c = ' ';
  for (;;) {
    if (!NextCardCharacter(in, r, c)) {
      r.endOfFile = true;
      return r;
    }
    if (c == ' ') continue;
    if (c != ',' && c != '*') {
      if (item.size() >= 26) {
        r.IER = 1;
        r.item = item + c;
        r.itemCut = true;
        return r;
      }
      item += c;
      continue;
    }
    // The item is complete.
    const auto eq = item.find('=');
    const std::string name = eq == std::string::npos ? item : item.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    const auto fail = [&](int IER) {
      r.IER = IER;
      r.item = item;
      return r;
    };
    if (name.size() > 10 || value.size() > 15) {
      // A name too long to read still ends the card when it is an END item: nothing of the card
      // is left to pass over.
      r.ended = EndsCard(item, c);
      return fail(1);
    }
    if (EndsCard(item, c)) {
      r.ended = true;
      return r;
    }
    int kw = -1;
    if (eq != std::string::npos)
      for (int i = 0; i < kKeywordCount; ++i)
        if (!r.assigned[i] && kKeywordNames[i] == name) {
          kw = i;
          break;
        }
    if (kw < 0) return fail(2);
    std::string field = value;
    field.resize(15, ' ');
    const AtncValue v = ATNC(field);
    if (v.IQ == 3) return fail(3);
    const bool realKeyword = kw + 1 >= kFirstRealKeyword;
    if (v.IQ == 1) {
      if (realKeyword) {
        RFILD[kw + 1 - kFirstRealKeyword] = static_cast<double>(v.IT);
        r.IER = 5;
      } else {
        if (!Is16Bit(v.IT)) return fail(3);
        NFILD[kw] = static_cast<int>(v.IT);
      }
    } else {
      if (realKeyword) {
        RFILD[kw + 1 - kFirstRealKeyword] = v.RT;
      } else {
        const double t = std::trunc(v.RT);
        if (!(t >= -32768.0 && t <= 32767.0)) return fail(3);
        NFILD[kw] = static_cast<int>(t);
        r.IER = 4;
      }
    }
    r.assigned[kw] = true;
    item.clear();
  }
}

void SkipRestOfCard(platform::TextReader& in, CardResult& card) {
  if (card.ended) return;
  // Only the first three characters of an item decide whether it ends the card.
  std::string head = card.itemCut ? card.item.substr(0, 3) : std::string();
  char c = ' ';
  while (NextCardCharacter(in, card, c)) {
    if (c == ' ') continue;
    if (c != ',' && c != '*') {
      if (head.size() < 3) head += c;
      continue;
    }
    if (EndsCard(head, c)) {
      card.ended = true;
      return;
    }
    head.clear();
  }
  card.endOfFile = true;
}

// --- the job reader ---

void Treor90::refuse(std::string_view reason) {
  s.Refused = true;
  both(std::string(" JOB REFUSED: ") + std::string(reason));
}

void Treor90::PWINL() {
  JobState fresh;
  s = std::move(fresh);  // every job starts from fresh values; tags are cleared too
  ++jobs;

  const std::string bannerLine = "    BUILT-IN INDEXING BY THE TREOR90 TRIAL AND ERROR METHOD ";
  progress(bannerLine, true);
  cds.line(bannerLine);
  out.line(bannerLine);

  // Title.
  try {
    if (!in_.Eof()) s.Title = in_.InputText();
  } catch (const platform::VbError&) {
    s.Title.clear();  // nothing but blanks left in the file
  }
  out.col(5).put(s.Title).end();
  cds.col(5).put(s.Title).end();

  // Observed lines, up to the first value of 0 or less. The value texts are kept to name a line
  // that cannot be used.
  int read = 0;
  bool outOfOrder = false;
  Array1<std::string, 100> valueTexts;
  std::string endText;        // the value text of the line that ended the list
  bool endIsNumber = false;   // that line held 0 (or a number too small to hold)
  for (;;) {
    std::string line = in_.Eof() ? std::string() : platform::Trim(in_.LineInput());
    std::string valueText = line, tag;
    if (const auto blank = line.find(' '); blank != std::string::npos) {
      valueText = line.substr(0, blank);
      tag = platform::Trim(line.substr(blank));
    }
    double v = 0;
    bool beyondRange = false;
    try {
      v = platform::DialogVal(valueText);
    } catch (const platform::VbError&) {
      v = 0;  // a number beyond the double range cannot be a line
      beyondRange = true;
    }
    ++read;
    if (read <= 100) {
      s.ObsSinSq(read) = v;
      s.TAGUT(read) = tag;
      valueTexts(read) = valueText;
    }
    if (!(v > 0)) {
      endText = valueText;
      endIsNumber = !beyondRange && v == 0 && BeginsWithNumber(valueText);
      break;
    }
    if (read >= 2 && read <= 100 && v < s.ObsSinSq(read - 1)) outOfOrder = true;
    out.col(5).put(Mask(v, "########0.000000")).col(21).put(tag).end();
    cds.col(5).put(Mask(v, "########0.000000")).col(21).put(tag).end();
  }
  const int linesRead = read - 1;
  s.LineCount = linesRead > 99 ? 99 : linesRead;

  // Keyword tables with their defaults.
  std::array<int, 54> nfild{};
  std::array<double, 9> rfild{};
  for (int i = 0; i < 54; ++i) nfild[i] = static_cast<int>(kKeywordDefaults[i]);
  for (int i = 0; i < 9; ++i) rfild[i] = kKeywordDefaults[54 + i];
  const int useDefault = s.LineCount < 19 ? s.LineCount : 19;
  const int iqDefault = useDefault - 3;
  nfild[25] = useDefault;
  nfild[26] = iqDefault;

  // The line that ended the list, named when it cannot be used as a line. An empty line or a
  // zero is where a list ends; a negative, unreadable or infinite line ends it early.
  const bool listEndedEarly = !endText.empty() && !endIsNumber;
  const std::string endLine = "LINE " + std::to_string(read) + " READS " + endText;

  CardResult card = FFCCR(in_, nfild, rfild);
  std::string cardRefusal;
  if (card.IER >= 1 && card.IER <= 3) {
    for (ReportText* r : {&out, &cds}) {
      r->line("   ^ERROR^ PROGRAM CONTROL CARD INVALID.");
      r->line("   PROBABLY MISSING COMMA OR DELIMITER KEYWORD");
      r->line("   OR UNIDENTIFIED KEYWORD.");
      r->line("   THE ITEM IN ERROR: " + card.item);
    }
    platform::MsgBox(" BAD CONTROL CARD\"");
    // After a list that ended early, an item that begins as a number is a line value: the lines
    // after the line that ended the list were taken as the card. After a list that ended where a
    // list ends, such an item is a card error like any other.
    if (listEndedEarly && BeginsWithNumber(card.item))
      cardRefusal = endLine + " AND ENDS THE LINE LIST; THE LINES AFTER IT WERE READ AS THE CONTROL CARD";
    // The rest of the card is passed over up to its END item, so that a following job starts
    // where it should.
    SkipRestOfCard(in_, card);
    if (card.ended)
      both("   REST OF THE CARD SKIPPED UP TO END*; ITS KEYWORDS (CONTINUE TOO) ARE IGNORED.");
  }

  // Keyword values into the job state.
  int* ints[54] = {&s.OH1, &s.OK1, &s.OL1, &s.OS1, &s.OH2, &s.OK2, &s.OL2, &s.OS2, &s.OH3,
                   &s.OK3, &s.OL3, &s.OS3, &s.KH,  &s.KK,  &s.KL,  &s.KS,  &s.THH, &s.THK,
                   &s.THL, &s.THS, &s.MERIT, &s.NIX, &s.LIST, &s.OMIT, &s.SELECT, &s.USE, &s.IQ,
                   &s.MONO, &s.MH1, &s.MK1, &s.ML1, &s.MH2, &s.MK2, &s.ML2, &s.MH3, &s.MK3,
                   &s.ML3, &s.MS1, &s.MS2, &s.MS3, &s.MH4, &s.MK4, &s.ML4, &s.MS4, &s.CHOICE,
                   &s.CONTINUE, &s.MONOGAM, &s.MONOSET, nullptr, nullptr, nullptr, &s.IDIV,
                   &s.SHORT, nullptr};
  for (int i = 0; i < 54; ++i)
    if (ints[i]) *ints[i] = nfild[i];
  s.TriclinicMode = nfild[53] + 1;
  s.D1 = rfild[0];
  s.SSQTL = rfild[1];
  s.D2 = rfild[2];
  s.CEM = rfild[3];
  s.VOL = rfild[4];
  s.WAVE = rfild[5];
  s.DENS = rfild[6];
  s.EDENS = rfild[7];
  s.MOLW = rfild[8];

  s.TwoPass = s.VOL < 0;
  if (s.TwoPass) {
    s.MONO = 135;
    s.MONOSET = 7;
  }
  s.TwoPassStage = s.TwoPass ? 1 : 0;
  s.VOL = std::fabs(s.VOL);
  s.VolumeLimit = s.VOL / 2;
  s.MonoCos2 = 4 * std::pow(std::cos(s.MONO * 0.0174533), 2);

  // Jobs outside the design are refused here, with the reason in both reports.
  const bool density = s.DENS > 0.00001;
  if (!cardRefusal.empty()) return refuse(cardRefusal);
  if (!card.ended || card.endOfFile) return refuse("NO END* BEFORE THE END OF THE FILE");
  if (linesRead < 1 && listEndedEarly)
    return refuse("NO OBSERVED LINE; " + endLine + ", NOT A POSITIVE NUMBER");
  if (linesRead < 1) return refuse("NO OBSERVED LINE");
  if (linesRead > 99) return refuse("MORE THAN 99 OBSERVED LINES");
  if (s.USE < 1) return refuse("USE BELOW 1");
  if (!(s.VOL > 0)) return refuse("VOL NOT POSITIVE");
  if (!(s.CEM > 0)) return refuse("CEM NOT POSITIVE");
  if (!(s.WAVE > 0)) return refuse("WAVE NOT POSITIVE");
  if (density && !(s.MOLW > 0)) return refuse("MOLW NOT POSITIVE WITH A DENSITY");
  if (density && !(s.DENS + s.EDENS > 0)) return refuse("DENS+EDENS NOT POSITIVE");

  // Conversion to sin^2(theta). An angle at or past the right angle would be folded back by the
  // sine into a line that was never measured: it is refused, as a value outside 0 to 1 is.
  const double w2 = s.WAVE * s.WAVE / 4;
  for (int i = 1; i <= s.LineCount; ++i) {
    double& v = s.ObsSinSq(i);
    const std::string named = "; LINE " + std::to_string(i) + " READS " + valueTexts(i);
    if (s.CHOICE == 2 && !(v < 90)) return refuse("THETA NOT BELOW 90 DEGREES" + named);
    if (s.CHOICE == 3 && !(v < 180)) return refuse("2THETA NOT BELOW 180 DEGREES" + named);
    switch (s.CHOICE) {
      case 0: break;
      case 2: v = std::pow(std::sin(v * 0.01745329252), 2); break;
      case 3: v = std::pow(std::sin(v * 0.00872664626), 2); break;
      case 4: v = w2 / (v * v); break;
      default: v = v * w2; break;
    }
    if (!(v < 1) || !(v > 0)) return refuse("SINE SQUARE THETA OUTSIDE 0 TO 1" + named);
  }
  if (outOfOrder) both(" WARNING: OBSERVED LINES ARE NOT IN INCREASING ORDER");

  // Higher-order check; USE and IQ follow it only when the card left them at their defaults.
  int use26 = s.USE, iq27 = s.IQ;
  PDIV(s.ObsSinSq, s.TAGUT, s.LineCount, s.D1, s.SSQTL, s.D2, s.IDIV, use26, iq27,
       s.RemovedLines, s.SQDI);
  if (s.IQ == iqDefault) s.IQ = iq27;
  if (s.USE == useDefault) s.USE = use26;
  // The test lines are lines of this job and fit the 20 places of the test-line table. IQ is
  // left as given: a count that no trial can reach stores no cell, one below 1 stores any.
  const auto clampTestLines = [&] {
    const int maxUse = s.LineCount < 20 ? s.LineCount : 20;
    if (s.USE > maxUse) {
      s.USE = maxUse;
      both("  NUMBER OF TEST LINES REDUCED TO " + Mask(s.USE, "####0"));
    }
  };
  clampTestLines();

  reportBlock();

  // Density windows.
  if (density) {
    const double den = (s.DENS + s.EDENS) * 0.6023;
    const double estimate = std::floor(s.VOL * den / s.MOLW);
    if (!(estimate < kMaxZCount)) return refuse("DENSITY LIMITS ALLOW TOO MANY FORMULA UNITS");
    int z = estimate > 1 ? static_cast<int>(estimate) - 1 : 1;
    while (!(z * s.MOLW / den > s.VOL)) ++z;
    while (z > 1 && (z - 1) * s.MOLW / den > s.VOL) --z;
    s.ZCount = z;
    s.DensDetLow.redim(z);
    s.DensDetHigh.redim(z);
    const double w3 = s.WAVE * s.WAVE * s.WAVE;
    for (int zz = 1; zz <= z; ++zz) {
      const double zm = zz * s.MOLW;
      s.DensDetLow(zz) = w3 * w3 * std::pow((s.DENS - s.EDENS) * 0.6023, 2) / (64 * zm * zm);
      s.DensDetHigh(zz) = w3 * w3 * std::pow((s.DENS + s.EDENS) * 0.6023, 2) / (64 * zm * zm);
    }
  }

  s.D1Int = IntScale(s.D1);
  s.D2Int = IntScale(s.D2);
  s.AMin = s.WAVE * s.WAVE / (4 * s.CEM * s.CEM);
  s.AMinHex = s.AMin * 4 / 3;
  s.Wave6By64 = std::pow(s.WAVE, 6) / 64;
  s.VolumePass = 0;
  s.PassVol = s.VOL;
  if (s.TwoPass) {
    s.FullVol = s.VOL;
    s.VOL = s.PassVol = s.VOL * 0.5;
    s.VolumePass = 1;
  }
  s.AMinSaved = s.AMin;

  // Test lines.
  for (int i = 1; i <= s.USE; ++i) {
    if (s.ObsSinSq(i) > kMaxSinSqTest) {
      both("  NUMBER OF LINES WITH SQ LESS THAN 0.327 NOT EQUAL TO " + Mask(s.USE, "####0"));
      s.USE = i - 1;
      s.IQ = i - 4;
      break;
    }
    s.TestSqInt(i) = IntScale(s.ObsSinSq(i));
  }
  if (s.USE < 1) return refuse("USE BELOW 1");
  clampTestLines();
  both("  NUMBER OF TEST LINES= " + Mask(s.USE, "####0") + " IQ REQUIRED= " + Mask(s.IQ, "####0"));
  s.TestSqIntMax = s.TestSqInt(s.USE) + 60;
  s.CrystalSystem = s.OMIT != 0 ? 3 : 1;
}

void Treor90::reportBlock() {
  if (s.LIST != 0) both("  PRINT ALL TRIALS WITH IQ > " + Mask(s.IQ, "####0"));
  both("  STOP LIMITS");
  for (ReportText* r : {&out, &cds}) {
    r->line("  FIGURE OF MERIT REQUIRED=  " + Mask(s.MERIT, "####0"));
    r->put("  MAX NUMBER OF UNINDEXED LINES IN FIGURE OF MERIT TEST=  ").zone()
        .put(Mask(s.NIX, "####0")).end();
  }
  if (s.IDIV != 0) both("  THE 7 FIRST LINES ADJUSTED BY THEIR HIGHER ORDERS");
  both(s.OMIT != 0 ? "  ORTHOROMBIC SYMMETRY" : "  CUBIC,TETRAGONAL,HEXAGONAL AND ORTHOROMBIC SYMMETRY");
  const std::string limits =
      "  MAX CELL EDGE= " + Mask(s.CEM, "##0.0") + " MAX CELL VOLUME= " + Mask(s.VOL, "#######0.0");
  const std::string tolerances = "D1= " + Mask(s.D1, "##0.000000") + " SSQTL= " +
                                 Mask(s.SSQTL, "##0.000000") + " D2= " + Mask(s.D2, "##0.000000") +
                                 " WAVE=" + Mask(s.WAVE, "##0.000000");
  out.line(limits);
  out.line("  " + tolerances);
  cds.line(limits);
  cds.line("  D1=" + tolerances.substr(4));
  if (s.DENS > 0.00001) {
    const std::string molw = Mask(s.MOLW, "#####0.000") + " DENSITY= " + Mask(s.DENS, "#####0.000");
    const std::string dev = "  MAX. DENSITY DEVIATION= " + Mask(s.EDENS, "#####0.000");
    out.line("  MOLAR WEIGHT= " + molw);
    out.line(dev);
    cds.line("  MOLAR WEIGHT=" + molw);
    cds.line(dev);
  }
}

// --- higher-order check ---

void Treor90::PDIV(Array1<double, 100>& T1Z, Array1<std::string, 100>& TAGUTZ, int& N1Z,
                   double D1Z, double SSQTLZ, double D2Z, int IDIV, int& I26, int& I27,
                   int& MINNEZ, Array1<std::string, 100>& SQDIZ) {
  const int N = N1Z >= 7 ? 7 : N1Z;
  MINNEZ = 0;
  const auto tolerance = [&](double f) { return f >= SSQTLZ ? D2Z : D1Z; };
  if (IDIV != 0) {
    for (int m = 2; m <= 4; ++m)
      for (int j = 1; j <= N; ++j) {
        const double f = m * m * T1Z(j);
        const double tol = tolerance(f);
        for (int k = j + 1; k <= N1Z; ++k)
          if (std::fabs(T1Z(k) - f) <= tol) {
            T1Z(j) = T1Z(k) / (m * m);
            break;
          }
      }
  }
  s.AllLineCount = N1Z;
  for (int i = 1; i <= N1Z; ++i) {
    s.AllLines(i) = T1Z(i);
    SQDIZ(i) = TAGUTZ(i);
  }
  for (;;) {
    bool deleted = false;
    for (int m = 2; m <= 4 && !deleted; ++m)
      for (int j = 1; j <= N && !deleted; ++j) {
        const double f = m * m * T1Z(j);
        const double tol = tolerance(f);
        for (int k = j + 1; k <= N; ++k) {
          if (!(std::fabs(T1Z(k) - f) <= tol)) continue;
          const int n = MINNEZ + k;
          const std::string l1 = "   LINE NUMBER= " + Mask(n, "##0") + " SHOULD NOT BE INCLUDED IN THE TREOR";
          const std::string l2 = "   BASE LINE SETS. SINE SQUARE THETA FOR THIS LINE = " + Mask(m * m, "##0");
          const std::string l3 = "   TIMES SINE SQUARE THETA FOR LINE NUMBER = " + Mask(j, "##0");
          progress(l1, false);
          progress(l2, false);
          progress(l3, false);
          progress("   LINE NUMBER=" + Mask(n, "###") + " WILL BE SKIPPED IN THE TRIAL PHASE. ", true);
          for (ReportText* r : {&out, &cds}) {
            r->line(l1);
            r->line(l2);
            r->line(l3);
            r->line("   LINE NUMBER= " + Mask(n, "###") + " WILL BE SKIPPED IN THE TRIAL PHASE.");
          }
          ++MINNEZ;
          for (int i = k; i < N1Z; ++i) {
            T1Z(i) = T1Z(i + 1);
            TAGUTZ(i) = TAGUTZ(i + 1);
          }
          --N1Z;
          I26 = N1Z < 19 ? N1Z : 19;
          I27 = I26 - 3;
          deleted = true;
          break;
        }
      }
    if (!deleted || N1Z < N) break;
  }
}

}  // namespace kestrel::indexing
