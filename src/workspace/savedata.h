// File > Save Data: writes the curve on show in one of the ten export formats.
#pragma once

namespace kestrel {

// Runs the export with the given Save Data menu index (0..9).
void mnuSaveData_Click(int index);

}  // namespace kestrel
