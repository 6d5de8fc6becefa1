// Stage-2 listing sections: job header sections, reflection table, line-printer plot, side file.
#pragma once

#include <string>
#include <vector>

#include "calculator/fmtmask.h"
#include "calculator/seqfile.h"
#include "calculator/stage2/terramix.h"

namespace kestrel::calc::trmx {

// One formatted write statement of stage 2 to the listing or the side file.
inline void Write(ListingSink& out, const char* mask, const std::vector<FItem>& items = {}) {
  WriteFormatted(out, mask, items);
}

// The five 4-character words of the 20-character geometry name of IGEOM.
std::vector<std::string> GeometryWords(int IGEOM);
// Guinier camera diameter (mm) of IGEOM 3, 4 and codes above 4.
float CameraDiameter(int IGEOM);

// Electron sums of the cell content, formed while the header sections are written.
struct ElectronSums {
  float S1 = 0, S2 = 0, S3 = 0;
};

// Title section, written before generation.
void WriteTitleSection(const JobBlock& job, ListingSink& listing);
// Header sections after generation (cell, range, symmetry, conditions, cell content, scattering
// factors, atom positions), with the statistic line of the side file. False, after a line
// naming the atom card at fault, when the cell content is not a finite number.
bool WriteHeaderSections(const JobBlock& job, ListingSink& listing, ListingSink& fin);
// The lines that end a job whose reflection has no finite intensity.
void WriteNotFinite(const JobBlock& job, const Reflection& reflection, const NonFiniteFault& fault,
                    ListingSink& listing);
// The equivalent-positions section.
void EQUPOS(const JobBlock& job, ListingSink& listing);
// The statistic line of the side file; undefined when no electron was counted.
void WriteStatisticLine(const ElectronSums& sums, bool xray, ListingSink& fin);
// The reflection table with its side-file lines, then the line-printer plot.
void WriteTableAndPlot(const JobBlock& job, const std::vector<Reflection>& table,
                       const std::vector<ReflectionValues>& values, float IMAX, ListingSink& listing,
                       ListingSink& fin);

}  // namespace kestrel::calc::trmx
