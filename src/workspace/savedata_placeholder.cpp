// Stand-in for the export command until the pattern writers are linked in; does nothing.
#include "workspace/savedata.h"

namespace kestrel {

__attribute__((weak)) void mnuSaveData_Click(int /*index*/) {}

}  // namespace kestrel
