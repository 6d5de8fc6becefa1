// File > Import Data: reads the chosen instrument file into the pattern and resets the workspace.
#pragma once

namespace kestrel {

// Runs the import of the instrument format with the given Import Data menu index (0..12).
void ImportData(int index);

}  // namespace kestrel
