// Sietronics CPI export: one item a line, then one whole count a line after "SCANDATA".
//
//   SIETRONICS XRD SCAN
//   10.000                     <- first angle
//   10.240                     <- last angle
//   .020                       <- step
//   Cu                         <- anode
//   1.5405981                  <- wavelength (set program-wide when none was known), or the
//                                 detector angle of an energy-dispersive spectrum
//   03-05-2027                 <- today, month first
//   1
//   Quartz SRM 1
//   SCANDATA
//   0
//   1
//   ...
#include "platform/textio.h"
#include "platform/vbtext.h"
#include "writers/writerkit.h"
#include "writers/writers.h"

namespace kestrel {

platform::WriteStatus WriteCPIData(const std::string& path, const Curve& curve) {
  State& s = S();
  if (s.WaveLength == 0) s.WaveLength = writers::kDefaultWaveLength;
  return writers::WriteBuilt(path, [&] {
    using namespace writers;
    using platform::NumKind;
    using platform::TightForm;
    const long npts = PointCount();
    std::string out;
    auto line = [&out](const std::string& text) {
      out += text;
      out += kLineEnd;
    };
    line("SIETRONICS XRD SCAN");
    // A start with more than three decimals is what marks an energy-dispersive spectrum, so an
    // angle scan keeps three for start and stop, and a spectrum the decimals of its energies
    // (its sixth line is then the detector angle, not a wavelength). The step gets the
    // decimals that keep the point count and every x.
    const auto edge = [&s](double x) {
      return s.EnergyDispersive ? Precise(x, "###.000", kAngleTolerance) : Mask(x, "###.000");
    };
    line(edge(s.XX(1)));
    line(edge(s.XX(npts)));
    line(Precise(s.StepSize, "###.000", StepTolerance(npts)));
    line(s.Anode.empty() ? std::string("Cu") : s.Anode);
    line(TightForm(s.EnergyDispersive ? s.DetectorAngle : s.WaveLength, NumKind::Double));
    line(DateByMask("mm-dd-yyyy"));
    line("1");
    line(platform::TextField(s.PatternTitle));
    line("SCANDATA");
    for (long i = 1; i <= npts; ++i) line(TightForm(WholeCount(curve(i)), NumKind::Integer));
    return out;
  });
}

}  // namespace kestrel
