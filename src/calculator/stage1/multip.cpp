// Site multiplicity factors: FMULT = 1 / number of symmetry operations that map an atom onto
// itself, counting every operator with every lattice-centring vector and, for a centric
// structure, its copy through the origin.
//
// Atom and image are compared coordinate by coordinate modulo 1, so an atom written at 1.5 or
// -0.5 sits on the site 0.5 (its record keeps the coordinates as written); the summed distance
// must stay below 0.001, which also absorbs the five-decimal thirds of the R centring.
#include <cmath>

#include "calculator/fmtmask.h"
#include "calculator/stage1/symmetry.h"

namespace kestrel::calc::zerk {

namespace {

constexpr float kSameSite = 0.001f;  // summed coordinate distance of an atom and its image

struct Centring {
  int count = 1;
  float v[4][3] = {};
};

// Centring vectors of a lattice code (the first is the origin); R uses five-decimal thirds.
Centring CentringVectors(int ILATT) {
  Centring c;
  auto add = [&c](float x, float y, float z) {
    c.v[c.count][0] = x;
    c.v[c.count][1] = y;
    c.v[c.count][2] = z;
    ++c.count;
  };
  switch (ILATT) {
    case 2: add(0.5f, 0.5f, 0.5f); break;
    case 3:
      add(0.66667f, 0.33333f, 0.33333f);
      add(0.33333f, 0.66667f, 0.66667f);
      break;
    case 4:
      add(0.5f, 0.5f, 0.0f);
      add(0.0f, 0.5f, 0.5f);
      add(0.5f, 0.0f, 0.5f);
      break;
    case 5: add(0.0f, 0.5f, 0.5f); break;
    case 6: add(0.5f, 0.0f, 0.5f); break;
    case 7: add(0.5f, 0.5f, 0.0f); break;
    default: break;
  }
  return c;
}

// Distance of two coordinates along one cell edge, the edges repeating with period 1.
float PeriodicDistance(float a, float b) {
  float d = a - b;
  d -= std::floor(d);
  return d < 0.5f ? d : 1.0f - d;
}

}  // namespace

bool MULTIP(JobBlock& job, ListingSink& listing) {
  const Centring centring = CentringVectors(job.ILATT);
  const int nsym = job.NSYM < 1 ? 1 : (job.NSYM > kMaxOperators ? kMaxOperators : job.NSYM);
  const int signs = job.ICENT == 1 ? 2 : 1;
  const int nkind = job.NKIND > kMaxKinds ? kMaxKinds : job.NKIND;
  bool allFound = true;
  for (int k = 1; k <= nkind; ++k) {
    const int natom = job.kinds(k).NATOM > kMaxAtoms ? kMaxAtoms : job.kinds(k).NATOM;
    for (int n = 1; n <= natom; ++n) {
      Atom& atom = job.atoms(k)(n);
      const float p[3] = {atom.x, atom.y, atom.z};
      int count = 0;
      for (int s = 0; s < signs; ++s) {
        const float sign = s == 0 ? 1.0f : -1.0f;
        for (int op = 1; op <= nsym; ++op) {
          const Operator& o = job.ops(op);
          for (int c = 0; c < centring.count; ++c) {
            float distance = 0.0f;
            for (int i = 1; i <= 3; ++i) {
              const float image = (o.R(i, 1) * p[0] + o.R(i, 2) * p[1] + o.R(i, 3) * p[2] + o.T(i)) * sign +
                                  centring.v[c][i - 1];
              distance += PeriodicDistance(image, p[i - 1]);
            }
            if (distance < kSameSite) ++count;
          }
        }
      }
      if (count == 0) {
        WriteFormatted(listing,
                       "(' WRONG MULTIPLICITY OF',I5,' TH ATOM OF TYPE',I5,"
                       "' CHECK COORDINATES AND EQUIVALENT POSITIONS')",
                       {n, k});
        allFound = false;
        continue;
      }
      atom.FMULT = 1.0f / static_cast<float>(count);
    }
  }
  return allFound;
}

}  // namespace kestrel::calc::zerk
