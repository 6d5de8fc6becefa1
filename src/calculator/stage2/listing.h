// Stage-2 listing sections: job header sections, reflection table, line-printer plot, side file.
#pragma once

#include <string>
#include <vector>

#include "calculator/seqfile.h"
#include "calculator/stage2/terramix.h"

namespace kestrel::calc::trmx {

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
// Header sections after generation, with the statistic line of the side file.
void WriteHeaderSections(const JobBlock& job, ListingSink& listing, ListingSink& fin);
// The equivalent-positions section.
void EQUPOS(const JobBlock& job, ListingSink& listing);
// The statistic line of the side file; undefined when no electron was counted.
void WriteStatisticLine(const ElectronSums& sums, bool xray, ListingSink& fin);
// The reflection table with its side-file lines, then the line-printer plot.
void WriteTableAndPlot(const JobBlock& job, const std::vector<Reflection>& table,
                       const std::vector<ReflectionValues>& values, float IMAX, ListingSink& listing,
                       ListingSink& fin);

}  // namespace kestrel::calc::trmx
