// The radiation table: K-alpha average, K-alpha1 and K-beta wavelengths of six anodes.
#pragma once

#include <array>

namespace kestrel::processing {

inline constexpr int kAnodeCount = 6;  // Cr, Fe, Co, Cu, Mo, Ag
inline constexpr int kLineCount = 3;   // 1 K-alpha average, 2 K-alpha1, 3 K-beta

// Anode names in the order of the anode list, anode 1..6.
inline constexpr std::array<const char*, kAnodeCount> kAnodeNames = {"Cr", "Fe", "Co",
                                                                     "Cu", "Mo", "Ag"};

// Wavelengths in Angstrom, entry (anode - 1) * 3 + line, single precision.
inline constexpr std::array<float, kAnodeCount * kLineCount> RadiationTable = {
    2.29092f,  2.2897f,   2.08487f,   // Cr
    1.93728f,  1.93604f,  1.75661f,   // Fe
    1.79021f,  1.78897f,  1.62079f,   // Co
    1.54178f,  1.540598f, 1.39222f,   // Cu
    0.71069f,  0.7093f,   0.63229f,   // Mo
    0.560834f, 0.55936f,  0.49707f};  // Ag

// The wavelength of an anode (1..6) and line (1..3); 0 for a pair outside the table.
inline constexpr float RadiationWavelength(int anode, int line) {
  if (anode < 1 || anode > kAnodeCount || line < 1 || line > kLineCount) return 0.0f;
  return RadiationTable[static_cast<std::size_t>((anode - 1) * kLineCount + (line - 1))];
}

}  // namespace kestrel::processing
