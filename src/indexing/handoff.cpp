// Hand-off of the stored trial cells to the refinement, the choice of the next trial pass,
// and the difference analysis when the trial phase ends without a cell.
#include "indexing/refine.h"  // DifferenceAnalysis
#include "indexing/treor.h"

namespace kestrel::indexing {

// IGOE reports the outcome to the caller: 1 once a stored cell has been loaded into s.A, 2 when
// another trial pass has been set up, and 3 when no pass is left.
void Treor90::TREOC(int& IGOE) {
  s.A.A11 = s.A.A22 = s.A.A33 = 0;
  // The system is recorded on the first call only, so that every stored cell is read with the
  // system that was current when the cells were stored.
  if (!s.SystemRecorded) {
    s.HandoffSystem = s.CrystalSystem;
    s.SystemRecorded = true;
  }
  if (s.CandidateCount > 0) {
    s.CrystalSystem = s.HandoffSystem;
    s.RefineCycles = 3;
    // This takes the stored records in storage order, one per call: with StoredCount 3,
    // CandidateCount goes 3, 2, 1 and k goes 1, 2, 3.
    const int k = s.StoredCount - s.CandidateCount + 1;
    --s.CandidateCount;
    if (k < 1 || k > 30) {  // cannot happen with the trial tests' at most ten records
      IGOE = 3;
      return;
    }
    const auto& r = s.CandidateStore(k);
    // Orthorhombic and monoclinic records hold their axes in reverse order (r[2] is A11), and
    // triclinic records put A12 before A13.
    switch (s.HandoffSystem) {
      case 1: s.A.A11 = r[0]; break;
      case 2:
      case 4:
        s.A.A11 = r[0];
        s.A.A22 = r[1];
        break;
      case 3:
        s.A.A11 = r[2];
        s.A.A22 = r[1];
        s.A.A33 = r[0];
        break;
      case 5:
        s.A.A11 = r[2];
        s.A.A22 = r[1];
        s.A.A33 = r[0];
        s.A.A13 = r[3];
        break;
      default:
        s.A.A11 = r[0];
        s.A.A22 = r[1];
        s.A.A33 = r[2];
        s.A.A13 = r[4];
        s.A.A12 = r[3];
        s.A.A23 = r[5];
        break;
    }
    IGOE = 1;
    return;
  }
  s.CrystalSystem = s.HandoffSystem;
  switch (s.HandoffSystem) {
    case 1:
    case 2:
    case 4:
    case 3: {
      // When no cell is left, the passes move through the systems in the order 1, 2, 4, 3, 5.
      const int next = s.HandoffSystem == 1 ? 2 : s.HandoffSystem == 2 ? 4 : s.HandoffSystem == 4 ? 3 : 5;
      // VolumePass 0 moves straight to the next system. In two-pass mode each system runs twice:
      // pass 1 is followed by pass 2 of the same system, and pass 2 moves on and resets to 1.
      if (s.VolumePass == 0) {
        s.CrystalSystem = next;
      } else if (s.VolumePass == 1) {
        s.VolumePass = 2;
      } else {
        s.CrystalSystem = next;
        s.VolumePass = 1;
      }
      IGOE = 2;
      return;
    }
    case 5:
      // The monoclinic tests end the job only once MonoStage has reached 3 and MONOGAM is 0.
      if (s.MonoStage < 3 || s.MONOGAM != 0) {
        IGOE = 2;
        return;
      }
      if (!s.TwoPass) DifferenceAnalysis(s, out, cds);
      IGOE = 3;
      return;
    default:
      if (s.TriclinicHit != 0) {
        IGOE = 2;
      } else if (s.TriclinicMode == 3) {
        both(" END OF TRICLINIC TEST ");
        progress(" END OF TRICLINIC TEST ", false);
        IGOE = 3;
      } else {
        both(" END OF TRICLINIC DOMINANT ZONE TEST ");
        progress(" END OF TRICLINIC DOMINANT ZONE TEST ", false);
        IGOE = 2;
      }
      return;
  }
}

}  // namespace kestrel::indexing
