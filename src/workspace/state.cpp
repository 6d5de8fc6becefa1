// The program-wide state.
#include "workspace/state.h"

namespace kestrel {

namespace {
// The State lives in a function-local unique_ptr created on first use. S dereferences it and
// ResetState replaces it, so references taken from S before a reset point to the destroyed State.
std::unique_ptr<State>& holder() {
  static std::unique_ptr<State> state = std::make_unique<State>();
  return state;
}
}  // namespace

State& S() { return *holder(); }

void ResetState() { holder() = std::make_unique<State>(); }

void State::clearResultFlags() {
  SmoothedExists = DerivExists = NoiseReducedExists = BackRemovedExists = false;
  StrippedExists = FourierExists = PeaksValid = SinglePlot = SignedAxis = ShowHkl = false;
}

// Only the eight upper-case letters map to curves; any other letter, lower case included, gives
// null.
Curve* CurveByLetter(char letter) {
  State& s = S();
  switch (letter) {
    case 'T': return &s.Yint;
    case 'S': return &s.YYS;
    case 'R': return &s.YYR;
    case 'C': return &s.YYC;
    case 'K': return &s.YYK;
    case 'A': return &s.YYA;
    case 'B': return &s.YYB;
    case 'D': return &s.YYD;
    default: return nullptr;
  }
}

}  // namespace kestrel
