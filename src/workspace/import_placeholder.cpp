// Stand-in for the import command until the instrument readers are linked in; does nothing.
#include "workspace/import.h"

namespace kestrel {

__attribute__((weak)) void ImportData(int /*index*/) {}

}  // namespace kestrel
