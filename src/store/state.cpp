// The pattern store.
#include "store/state.h"

#include "store/plottags.h"

namespace kestrel {

namespace {
// The static is created on first call, so S() works regardless of initialisation order.
std::unique_ptr<State>& holder() {
  static std::unique_ptr<State> state = std::make_unique<State>();
  return state;
}
}  // namespace

State& S() { return *holder(); }

// The old State is destroyed, so any earlier reference or Curve* dangles.
void ResetState() { holder() = std::make_unique<State>(); }

void State::clearResultFlags() {
  // The curves, peak list, Npts and plot tag stay as they are.
  SmoothedExists = DerivExists = NoiseReducedExists = BackRemovedExists = false;
  StrippedExists = FourierExists = PeaksValid = SinglePlot = SignedAxis = ShowHkl = false;
}

Curve* CurveByLetter(char letter) {
  const PlotTagEntry* e = LetterEntry(letter);
  return e && e->curve ? &(S().*(e->curve)) : nullptr;
}

}  // namespace kestrel
