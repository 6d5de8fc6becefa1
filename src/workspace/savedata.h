// File > Save Data: writes the curve on show in one of the ten export formats.
#pragma once

#include <array>
#include <string>

#include "platform/atomicfile.h"
#include "store/state.h"

namespace kestrel {

// One export format: its Save Data menu caption, proposed extension, own filter pair and writer.
// The menu item's index is the format code.
struct ExportFormat {
  const char* caption;
  const char* extension;
  const char* filter;  // the format's own pair, filter number 3 of the save dialog
  platform::WriteStatus (*writer)(const std::string& path, const Curve& curve);  // null: X-Y
};

inline constexpr int kExportFormatCount = 10;
inline constexpr int kXyFormatCode = 7;

// The ten formats by code, in menu order.
const std::array<ExportFormat, kExportFormatCount>& ExportFormats();

// Handler of the Save Data menu items: the index is the format code (0..9). Proposes a name,
// asks for the file in CDialog1, chooses the curve by the last letter of the plot tag and
// writes it; CurrentFileName is the same afterwards as before.
void mnuSaveData_Click(int index);

// Writes curve (with its label, used by the X-Y format) to path in the format of the code,
// asking before an existing file is replaced; a failure is shown as a message.
void SaveData(const std::string& path, const Curve& curve, const std::string& label, int code);

// Writes the Fourier transform output to path, asking before an existing file is replaced.
void SaveFourier(const std::string& path);

}  // namespace kestrel
