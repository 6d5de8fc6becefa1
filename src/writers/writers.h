// The pattern export writers: one function per file format, each writing one curve.
#pragma once

#include <string>

#include "platform/atomicfile.h"
#include "store/state.h"

namespace kestrel {

// Each writer renders the whole file from the program's pattern (XX, Npts, StepSize,
// PatternTitle, Anode, WaveLength) and the given curve, then replaces the file at path safely.
// A failure leaves an existing file as it was and is returned, not shown.
platform::WriteStatus WritePowData(const std::string& path, const Curve& curve);       // ALLHKL
platform::WriteStatus WriteCPIData(const std::string& path, const Curve& curve);       // Sietronics
platform::WriteStatus WriteXddData(const std::string& path, const Curve& curve);       // Fourya
platform::WriteStatus WriteFullprofData(const std::string& path, const Curve& curve);  // FullProf
platform::WriteStatus WriteGsasData(const std::string& path, const Curve& curve);      // GSAS
platform::WriteStatus WriteRietanData(const std::string& path, const Curve& curve);    // RIETAN
platform::WriteStatus WriteDuoData(const std::string& path, const Curve& curve);       // Gelvan
platform::WriteStatus WriteDbwsData(const std::string& path, const Curve& curve);      // DBWS
platform::WriteStatus WriteLhpmData(const std::string& path, const Curve& curve);      // LHPM
// X-Y: the title line carries the curve's label.
platform::WriteStatus WriteXyData(const std::string& path, const Curve& curve,
                                  const std::string& label);
// The Fourier transform output: FourierAmp and FourierPhase over FFTLength points.
platform::WriteStatus WriteFourierData(const std::string& path);

}  // namespace kestrel
