// Reflection conditions from the symmetry operators: the serial codes KH00, K0K0, K00L, the
// zonal codes KHHL, KH0L, KHK0, K0KL, the Laue word LAUE and the trigonal/hexagonal decision.
//
// Each operator row is coded as 10 x + 50 y + 100 z (so +x codes 10, +y 50, +z 100); a screw
// axis or glide plane shows as a row code plus its translation, for example an n-glide across
// c as the rows (10.5, 50.5). All comparisons are exact single-precision equalities, so the
// translations must lie in 0 <= t < 1 (the interpreter and the SY-card reader reduce them).
// The conditions are those tabulated in International Tables for Crystallography, Vol. A,
// T. Hahn (ed.), 1983, D. Reidel, Dordrecht.
#include <cmath>

#include "calculator/stage1/symmetry.h"

namespace kestrel::calc::zerk {

namespace {

const float kSixth = 1.0f / 6.0f;
const float kFiveSixths = 5.0f / 6.0f;
const float kThird = 1.0f / 3.0f;
const float kTwoThirds = 2.0f / 3.0f;

bool Pair(float a, float b, float ea, float eb) { return a == ea && b == eb; }
bool Triple(const float c[3], float e1, float e2, float e3) { return c[0] == e1 && c[1] == e2 && c[2] == e3; }
bool Quarter(float t) { return t == 0.25f || t == 0.75f; }

// The steps run for an operator and again for its copy through the origin.
void EveryPass(JobBlock& job, const float rotation[3], const float t[3]) {
  const float c1 = rotation[0], c2 = rotation[1], c3 = rotation[2];
  if ((c1 == 50.0f && c2 == 10.0f) || (c1 == -50.0f && c2 == -10.0f)) job.LAUE = 2;
  if (Triple(rotation, -40.0f, 10.0f, 100.0f) || Triple(rotation, 40.0f, -10.0f, -100.0f)) job.hexagonalDecision = 6;
  if (Quarter(t[1]) && std::fabs(c2) == 50.0f) job.K0K0 = 4;
  if (Quarter(t[0]) && std::fabs(c1) == 10.0f) job.KH00 = 4;

  const float c[3] = {c1 + t[0], c2 + t[1], c3 + t[2]};
  // hk0 from rows 1 and 2.
  if (Pair(c[0], c[1], 10.5f, 50.5f)) job.KHK0 = 2;
  if (Pair(c[0], c[1], 10.0f, 50.5f)) job.KHK0 = 3;
  if (Pair(c[0], c[1], 10.25f, 50.25f) || Pair(c[0], c[1], 10.75f, 50.75f)) job.KHK0 = 4;
  if (Pair(c[0], c[1], 10.5f, 50.0f)) job.KHK0 = 5;
  // 0kl from rows 2 and 3.
  if (Pair(c[1], c[2], 50.5f, 100.5f)) job.K0KL = 2;
  if (Pair(c[1], c[2], 50.0f, 100.5f)) job.K0KL = 3;
  if (Pair(c[1], c[2], 50.25f, 100.25f) || Pair(c[1], c[2], 50.75f, 100.75f)) job.K0KL = 4;
  if (Pair(c[1], c[2], 50.5f, 100.0f)) job.K0KL = 5;
  // h0l from rows 1 and 3.
  if (Pair(c[0], c[2], 10.5f, 100.5f)) job.KH0L = 2;
  if (Pair(c[0], c[2], 10.0f, 100.5f)) job.KH0L = 3;
  if (Pair(c[0], c[2], 10.25f, 100.25f) || Pair(c[0], c[2], 10.75f, 100.75f)) job.KH0L = 4;
  if (Pair(c[0], c[2], 10.5f, 100.0f)) job.KH0L = 5;
  // hhl from the diagonal mirrors and glides.
  if (Triple(c, 50.5f, 10.5f, 100.5f) || Triple(c, 50.0f, 10.0f, 100.5f)) job.KHHL = 2;
  if (Triple(c, 50.0f, 10.5f, 100.25f) || Triple(c, 50.0f, 10.5f, 100.75f) || Triple(c, 50.75f, 10.75f, 100.75f) ||
      Triple(c, 50.75f, 10.75f, 100.25f) || Triple(c, 50.25f, 10.25f, 100.25f)) {
    job.KHHL = 3;
  }
}

}  // namespace

void EXTCON(JobBlock& job) {
  job.LAUE = 1;
  const int nsym = job.NSYM < 1 ? 1 : (job.NSYM > kMaxOperators ? kMaxOperators : job.NSYM);
  for (int k = 1; k <= nsym; ++k) {
    const Operator& op = job.ops(k);
    float rotation[3];
    float t[3];
    for (int i = 1; i <= 3; ++i) {
      rotation[i - 1] = 10.0f * op.R(i, 1) + 50.0f * op.R(i, 2) + 100.0f * op.R(i, 3);
      t[i - 1] = op.T(i);
    }
    // Serial conditions from the operator itself.
    if (t[0] == 0.5f && std::fabs(rotation[0]) == 10.0f) job.KH00 = 2;
    if (t[1] == 0.5f && std::fabs(rotation[1]) == 50.0f) job.K0K0 = 2;
    if (job.K00L <= 3) {
      if (t[2] == 0.5f && std::fabs(rotation[2]) == 100.0f) job.K00L = 2;
      if (t[2] == kSixth || t[2] == kFiveSixths) job.K00L = 6;
      if (t[2] == kThird || t[2] == kTwoThirds) job.K00L = 3;
      if (Quarter(t[2])) job.K00L = 4;
    }
    EveryPass(job, rotation, t);
    if (job.ICENT == 1) {
      float inverted[3];
      float u[3];
      for (int i = 0; i < 3; ++i) {
        inverted[i] = -rotation[i];
        u[i] = t[i] != 0.0f ? 1.0f - t[i] : 0.0f;
      }
      EveryPass(job, inverted, u);
    }
  }
}

}  // namespace kestrel::calc::zerk
