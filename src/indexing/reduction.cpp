// Cell reduction of an indexed cell: metric tensor, search of a reduced cell by unimodular
// transformations, special conditions, reduced form and conventional cell, with the reduction
// block of the full and condensed reports.
//
// Main and special conditions of a reduced cell: Buerger, M. J. (1957), Z. Kristallogr. 109,
// 42-60; Niggli, P. (1928), Handbuch der Experimentalphysik 7, part 1; the search by
// unimodular matrices and the space diagonal after Santoro, A. & Mighell, A. D. (1970), Acta
// Cryst. A26, 124-127.
#include "indexing/reduction.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "indexing/report.h"  // Mask

namespace kestrel::indexing {

MetricTensor TensorOfCell(double a, double b, double c, double alpha, double beta,
                          double gamma) {
  MetricTensor G;
  G.A = a * a;
  G.B = b * b;
  G.C = c * c;
  G.D = b * c * std::cos(alpha * 0.01745329);
  G.E = c * a * std::cos(beta * 0.01745329);
  G.F = a * b * std::cos(gamma * 0.01745329);
  return G;
}

namespace {

bool Finite(const MetricTensor& G) {
  return std::isfinite(G.A) && std::isfinite(G.B) && std::isfinite(G.C) &&
         std::isfinite(G.D) && std::isfinite(G.E) && std::isfinite(G.F);
}

}  // namespace

double VOLSUB(const MetricTensor& X) {
  const double abc = X.A * X.B * X.C;
  if (!Finite(X) || !(abc > 0) || !std::isfinite(abc)) return 0;
  const double sq = abc * (1 - (X.D * X.D * X.A + X.E * X.E * X.B + X.F * X.F * X.C) / abc +
                           2 * X.D * X.E * X.F / abc);
  return sq > 0 && std::isfinite(sq) ? std::sqrt(sq) : 0;
}

bool IsDegenerate(const MetricTensor& G) {
  if (!Finite(G) || !(G.A > 0) || !(G.B > 0) || !(G.C > 0)) return true;
  return VOLSUB(G) == 0;
}

// --- cleaning, ordering, main and special conditions ---

int TRANS(MetricTensor& G) {
  // A product is cleaned by its cosine only where both lengths are known.
  auto clean = [](double& product, double sq1, double sq2) {
    const double lengths = sq1 * sq2;
    const bool rightAngle = lengths > 0 && std::fabs(product / std::sqrt(lengths)) <= 0.0001;
    if (rightAngle || std::fabs(product) < 0.001) product = 0;
  };
  clean(G.D, G.B, G.C);
  clean(G.E, G.C, G.A);
  clean(G.F, G.A, G.B);
  const bool allNonZero = G.D != 0 && G.E != 0 && G.F != 0;
  if (allNonZero && ((G.D > 0 && G.E > 0 && G.F > 0) || (G.D < 0 && G.E < 0 && G.F < 0)))
    return G.D > 0 ? 1 : 2;
  if (allNonZero && (G.D > 0) + (G.E > 0) + (G.F > 0) == 1) {
    G.D = std::fabs(G.D);
    G.E = std::fabs(G.E);
    G.F = std::fabs(G.F);
    return 1;
  }
  G.D = -std::fabs(G.D);
  G.E = -std::fabs(G.E);
  G.F = -std::fabs(G.F);
  return 2;
}

void ORDNA(MetricTensor& G) {
  const MetricTensor g = G;
  if (g.A > g.B) {
    if (g.B > g.C)
      G = {g.C, g.B, g.A, g.F, g.E, g.D};
    else if (g.A > g.C)
      G = {g.B, g.C, g.A, g.E, g.F, g.D};
    else
      G = {g.B, g.A, g.C, g.E, g.D, g.F};
  } else if (g.B > g.C) {
    if (g.A > g.C)
      G = {g.C, g.A, g.B, g.F, g.D, g.E};
    else
      G = {g.A, g.C, g.B, g.D, g.F, g.E};
  }
}

int MCOND(const MetricTensor& G, double TOL, int ITYPE) {
  const double aD = std::fabs(G.D), aE = std::fabs(G.E), aF = std::fabs(G.F);
  if (aD - G.B / 2 - TOL > 0 || aE - G.A / 2 - TOL > 0 || aF - G.A / 2 - TOL > 0) return 0;
  if (ITYPE == 2 && (aD + aE + aF) - (G.A + G.B) / 2 - TOL > 0) return 0;
  return 1;
}

void SCOND(MetricTensor& G, double TOL, int& ITYPE) {
  auto near = [TOL](double x, double y) { return std::fabs(x - y) <= TOL; };
  auto exceeds = [TOL](double x, double y) { return x - y - TOL > 0; };
  // Each rule leaves a tensor on which it cannot fire again, but a chain of them is bounded
  // all the same, so that no tensor can hold the reduction.
  for (int pass = 0; pass < 100; ++pass) {
    const double aD = std::fabs(G.D), aE = std::fabs(G.E), aF = std::fabs(G.F);
    if (near(G.A, G.B) && exceeds(aD, aE)) {
      std::swap(G.D, G.E);
    } else if (near(G.B, G.C) && exceeds(aE, aF)) {
      std::swap(G.E, G.F);
    } else if (ITYPE == 2) {
      if (near(aD, G.B / 2) && aF > TOL) {
        G.D = aD;
        G.E = aE + aF;
        G.F = aF;
        ITYPE = 1;
      } else if (near(aE, G.A / 2) && aF > TOL) {
        G.D = aD + aF;
        G.E = aE;
        G.F = aF;
        ITYPE = 1;
      } else if (near(aF, G.A / 2) && aE > TOL) {
        G.D = aD + aE;
        G.E = aE;
        G.F = aF;
        ITYPE = 1;
      } else if (near(aD + aE + aF, (G.A + G.B) / 2) && G.A - 2 * aE - aF - TOL > 0) {
        G.D = aD + aF - G.B;
        G.E = aE + aF - G.A;
      } else {
        return;
      }
    } else {
      if (near(aD, G.B / 2) && aF - 2 * aE - TOL > 0)
        G.E = G.F - G.E;
      else if (near(aE, G.A / 2) && aF - 2 * aD - TOL > 0)
        G.D = G.F - G.D;
      else if (near(aF, G.A / 2) && aE - 2 * aD - TOL > 0)
        G.D = G.E - G.D;
      else
        return;
    }
  }
}

// --- search of a reduced cell ---

SearchResult NYCELL(const MetricTensor& SSS, double TOL, std::vector<std::string>& report) {
  static constexpr int kDiagonal[3] = {1, 2, -2};
  static constexpr int kOff[7] = {0, 1, -1, 2, -2, 3, -3};
  MetricTensor G = SSS;
  SearchResult result;
  for (int step = 0;; ++step) {
    const double A = G.A, B = G.B, C = G.C, D = G.D, E = G.E, F = G.F;
    // m·G·n for integer rows m, n.
    auto product = [&](int m1, int m2, int m3, int n1, int n2, int n3) {
      return double(m1 * n1) * A + double(m2 * n2) * B + double(m3 * n3) * C +
             double(m1 * n2 + m2 * n1) * F + double(m1 * n3 + m3 * n1) * E +
             double(m2 * n3 + m3 * n2) * D;
    };
    for (int m11 : kDiagonal)
      for (int m22 : kDiagonal)
        for (int m33 : kDiagonal)
          for (int m12 : kOff)
            for (int m13 : kOff)
              for (int m21 : kOff)
                for (int m23 : kOff)
                  for (int m31 : kOff) {
                    // Determinant terms that do not depend on the innermost entry m32.
                    const int fixed = m11 * m22 * m33 - m12 * m21 * m33 + m12 * m23 * m31 -
                                      m13 * m22 * m31;
                    const int perM32 = -m11 * m23 + m13 * m21;
                    for (int m32 : kOff) {
                      const int det = fixed + perM32 * m32;
                      if (det != 1 && det != -1) continue;
                      MetricTensor T;
                      T.A = product(m11, m12, m13, m11, m12, m13);
                      T.B = product(m21, m22, m23, m21, m22, m23);
                      T.C = product(m31, m32, m33, m31, m32, m33);
                      T.D = product(m21, m22, m23, m31, m32, m33);
                      T.E = product(m11, m12, m13, m31, m32, m33);
                      T.F = product(m11, m12, m13, m21, m22, m23);
                      const int itype = TRANS(T);
                      ORDNA(T);
                      if (MCOND(T, TOL, itype) == 1) {
                        result.ST = T;
                        result.ITYPE = itype;
                        result.MC = 1;
                        result.diagonalSteps = step;
                        return result;
                      }
                    }
                  }
    if (step == kSpaceDiagonalSteps) break;
    // Third axis replaced by the space diagonal a + b + c of the ordered tensor.
    ORDNA(G);
    const MetricTensor o = G;
    G.C = o.A + o.B + o.C + 2 * (o.D + o.E + o.F);
    G.D = o.B + o.D + o.F;
    G.E = o.A + o.E + o.F;
    report.emplace_back(" SPACE DIAGONAL TEST ");
  }
  // No reduced cell within reach: the input stands, cleaned and ordered. The tensor of the last
  // space diagonal describes the same lattice with a longer third axis, which would only
  // mislead as a reduced cell.
  result.ST = SSS;
  result.ITYPE = TRANS(result.ST);
  ORDNA(result.ST);
  result.MC = 0;
  result.diagonalSteps = kSpaceDiagonalSteps;
  return result;
}

// --- conventional cell ---

ConventionalResult ConventionalCell(const MetricTensor& reduced, int ITYPE, double TOL) {
  ConventionalResult r;
  r.form = Formsub(reduced, ITYPE, TOL);
  r.tensor = TCELL(reduced, ReducedFormMatrix(r.form.NVTYP));
  CENTR(r.form.NVTYP, r.tensor);
  r.ITYPE = TRANS(r.tensor);
  const int LATT = r.form.LATT;
  if (LATT == 6 || LATT == 11 || LATT == 12 || LATT == 13 || LATT == 14) {
    r.ordered = TRANSINT(r.tensor, LATT, r.ITYPE, r.KALLE);
  } else {
    r.ordered = r.tensor;
    TRANS(r.ordered);
  }
  r.cell = Cell(r.ordered, kReductionGRAD, LATT);
  r.volume = VOLSUB(r.tensor);
  return r;
}

// --- the reduction block of the reports ---

namespace {

std::string EdgeLine(const CellConstants& k, std::string_view lead, std::string_view gap) {
  const std::string g(gap);
  return std::string(lead) + "  " + Mask(k.a, "##0.00000") + g + " B= " + g +
         Mask(k.b, "##0.00000") + "  " + " C=" + "  " + Mask(k.c, "##0.00000");
}

std::string AngleLine(const CellConstants& k, std::string_view lead, std::string_view mask) {
  return std::string(lead) + "  " + Mask(k.alpha, mask) + "  " + " BETA= " + "  " +
         Mask(k.beta, mask) + "  " + " GAMMA=" + "  " + Mask(k.gamma, mask);
}

}  // namespace

ReductionResult REDUCT(double APR, double BPR, double CPR, double ALFA, double BETA,
                       double GAMMA) {
  const double TOL = kReductionTOL;
  ReductionResult r;
  auto both = [&r](const std::string& line) {
    r.condensed.push_back(line);
    r.full.push_back(line);
  };

  r.condensed.emplace_back("");
  r.full.emplace_back(" The following unit cell reduction is ONLY valid if");
  r.full.emplace_back(" and ONLY IF the unit cell found is PRIMITIVE.");
  r.full.emplace_back(" If the unit cell found is not primitive, you have to");
  r.full.emplace_back(" convert the cell to a primitive one and run a cell ");
  r.full.emplace_back(" reduction program separately. ");
  both(" *** INPUT CELL ***");
  const CellConstants input{APR, BPR, CPR, ALFA, BETA, GAMMA};
  both(EdgeLine(input, " A=", "  "));
  both(AngleLine(input, " ALFA=", "##0.000"));
  both("  TOLERANCE=  " + Mask(TOL, "0.0000"));

  r.input = TensorOfCell(APR, BPR, CPR, ALFA, BETA, GAMMA);
  TRANS(r.input);
  r.inputVolume = VOLSUB(r.input);
  both("      VOLUME OF INPUT CELL=  " + Mask(r.inputVolume, "#######.00"));

  // A cell without volume has no reduced cell: it is not searched, and stands ordered.
  r.degenerate = IsDegenerate(r.input);
  if (r.degenerate) {
    r.search.ST = r.input;
    r.search.ITYPE = TRANS(r.search.ST);
    ORDNA(r.search.ST);
  } else {
    r.search = NYCELL(r.input, TOL, r.full);
  }
  r.reduced = r.search.ST;
  r.ITYPE = r.search.ITYPE;
  if (r.search.MC == 1)
    SCOND(r.reduced, TOL, r.ITYPE);
  else
    both("      .... WARNING IMPOSSIBLE DATA.....");
  r.ITYPE = TRANS(r.reduced);
  ORDNA(r.reduced);
  SCOND(r.reduced, TOL, r.ITYPE);

  r.reducedCell = Cell(r.reduced, kReductionGRAD, 0);
  both(" *** REDUCED-CELL *** ");
  both(EdgeLine(r.reducedCell, " A=", "  "));
  both(AngleLine(r.reducedCell, " ALFA=", "##0.0000"));
  r.reducedVolume = VOLSUB(r.reduced);
  both("      VOLUME OF THE REDUCED CELL=  " + Mask(r.reducedVolume, "######0.00") + "   A3");

  // Form and conventional cell only for a tensor that describes a cell.
  if (r.degenerate || IsDegenerate(r.reduced)) {
    if (!r.degenerate && r.search.MC == 1) both("      .... WARNING IMPOSSIBLE DATA.....");
    r.degenerate = true;
    return r;
  }
  r.conventional = ConventionalCell(r.reduced, r.ITYPE, TOL);
  r.conventionalWritten = true;
  both("      REDUCED FORM NUMBER =  " + Mask(r.conventional.form.NVTYP, "##0") +
       "   INT.TAB.1,SECT. 5.1");
  both("       *** CONVENTIONAL CELL  (METRIC SYMMETRY) *** ");
  both(std::string(LatticeSystemText(r.conventional.form.LATT)) + "  " +
       LatticeLetter(r.conventional.form.LATT));
  const CellConstants& k = r.conventional.cell;
  r.condensed.push_back(EdgeLine(k, "  A=", "      "));
  r.condensed.push_back(AngleLine(k, "  ALFA=", "##0.0000"));
  r.full.push_back(EdgeLine(k, "  A=", "  "));
  r.full.push_back(AngleLine(k, "  ALFA=", "##0.0000"));
  both("      VOLUME OF THE CONVENTIONAL CELL=  " + Mask(r.conventional.volume, "######0.00") +
       "   A3");
  return r;
}

}  // namespace kestrel::indexing
