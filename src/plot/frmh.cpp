// The hidden window FrmH and its picture area HiddenPic.
#include "plot/frmh.h"

#include <memory>

namespace kestrel {

platform::RasterCanvas& HiddenPic() {
  static const std::unique_ptr<platform::RasterCanvas> picture =
      platform::RasterCanvas::FromTwips(38362, 29950, false);
  return *picture;
}

}  // namespace kestrel
