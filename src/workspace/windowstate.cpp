// What belongs to the main window: its common dialog and the recorded processing dialog.
#include "workspace/windowstate.h"

#include <memory>

namespace kestrel {

namespace {
std::unique_ptr<WindowState>& holder() {
  static std::unique_ptr<WindowState> state = std::make_unique<WindowState>();
  return state;
}
}  // namespace

WindowState& W() { return *holder(); }

void ResetWindowState() { holder() = std::make_unique<WindowState>(); }

}  // namespace kestrel
