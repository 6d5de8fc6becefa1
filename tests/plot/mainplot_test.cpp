// Drawing by the plot tag: which routine each tag chooses, and the tags that draw nothing.
#include <gtest/gtest.h>

#include "platform/canvas_recording.h"
#include "plot/mainplot.h"
#include "store/state.h"
#include "support/scripted_seams.h"

namespace kp = kestrel::platform;
using kestrel::S;

namespace {

const QColor kBlue(0, 0, 255), kRed(255, 0, 0);

// Four tags draw one red curve, and four draw red plus a blue overlay. The rest draw nothing and
// return false: "YYF" without a transform, an empty tag, unknown tags and lowercase "yint", which
// shows that tags are matched case-sensitively.
TEST(DrawPlotByTag, ChoosesTheRoutineByTheTag) {
  struct Case {
    const char* tag;
    bool drawn;
    bool overlay;  // a blue curve besides the red one
  };
  const Case cases[] = {
      {"Yint", true, false}, {"YYS", true, false}, {"YYD", true, false}, {"YYK", true, false},
      {"TS", true, true},    {"CK", true, true},   {"AB", true, true},   {"TB", true, true},
      {"YYF", false, false}, {"", false, false},   {"TT", false, false}, {"BT", false, false},
      {"XY", false, false},  {"yint", false, false},
  };
  kestrel::testing::ScriptedSeams seams;
  kestrel::ResetState();
  S().Npts = 50;
  // Every curve gets the same 50 values, so any tag that draws has data.
  for (long i = 1; i <= 50; ++i) {
    S().XX(i) = 20.0f + 0.5f * float(i);
    for (kestrel::Curve* c : {&S().Yint, &S().YYS, &S().YYD, &S().YYK, &S().YYC, &S().YYA, &S().YYB})
      (*c)(i) = float(100 + i);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    S().PlotTag = c.tag;
    kp::RecordingCanvas canvas(800, 600);
    EXPECT_EQ(kestrel::DrawPlotByTag(canvas, c.tag), c.drawn);
    std::size_t red = 0, blueCurve = 0;
    for (const auto& l : canvas.CallsOf(kp::CanvasOp::Line)) {
      if (l.fore == kRed) ++red;
      // Only blue lines whose x values lie strictly inside 100 to 9900 count, which leaves out
      // lines at the edges. A 50-point overlay gives at least 49 such segments.
      if (l.fore == kBlue && l.op.x1 > 100 && l.op.x2 > 100 && l.op.x1 < 9900) ++blueCurve;
    }
    EXPECT_EQ(red > 0, c.drawn);
    EXPECT_EQ(blueCurve >= 49, c.overlay);
    if (!c.drawn) {
      EXPECT_TRUE(canvas.Calls().empty());
    }
  }
  EXPECT_TRUE(seams.messages.empty());
  // This test has no fixture, so it resets the shared state itself.
  kestrel::ResetState();
}

}  // namespace
