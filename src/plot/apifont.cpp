// Rotated-text font: the record, its selection into a target and back, the shared PlotFont.
#include "plot/apifont.h"

#include <QColor>
#include <algorithm>
#include <exception>
#include <memory>

namespace kestrel {

APIFont::APIFont() { SetFaceName("Arial"); }

// Example: "Arial" is stored as its 5 letters, one NUL and 44 blanks, 50 characters in all; a name
// of 50 or more characters is cut to 50 and gets no NUL.
void APIFont::SetFaceName(std::string_view name) {
  std::string field(name.substr(0, kFaceNameField));
  if (field.size() < kFaceNameField) field.push_back('\0');
  field.resize(kFaceNameField, ' ');
  faceName_ = std::move(field);
}

platform::LogFont APIFont::Record() const {
  platform::LogFont f;
  f.Height = height_;
  f.Width = width_;
  f.Escapement = escapement_;
  f.Weight = weight_;
  f.Italic = italic_;
  f.Underline = underline_;
  f.StrikeOut = strikeOut_;
  // find gives npos when the stored name has no NUL, so the cap of 31 also bounds that case;
  // "Arial" ends at 5.
  const std::size_t end = std::min<std::size_t>(faceName_.find('\0'), 31);
  f.FaceName = faceName_.substr(0, end);
  return f;
}

void APIFont::SelectFont(platform::Canvas& target) {
  auto created = std::make_shared<const platform::LogFont>(Record());
  // The displaced handle and the created one are kept together in the open list until SelectOrg
  // puts the displaced one back.
  platform::FontHandle previous = target.SelectFontObject(created);
  open_.push_back(Selection{&target, std::move(previous), std::move(created)});
}

void APIFont::SelectOrg(platform::Canvas& target) {
  // Searching from the back pairs each SelectOrg with the latest open selection on that target, so
  // nested selections close in reverse order.
  auto it = std::find_if(open_.rbegin(), open_.rend(),
                         [&](const Selection& s) { return s.target == &target; });
  if (it == open_.rend()) return;
  target.SelectFontObject(it->previous);
  // std::next(it).base() is the forward iterator to the same element the reverse iterator points
  // at.
  open_.erase(std::next(it).base());
}

int APIFont::SelectionDepth(const platform::Canvas& target) const {
  return static_cast<int>(std::count_if(open_.begin(), open_.end(),
                                        [&](const Selection& s) { return s.target == &target; }));
}

void PlainLabelFonts(platform::Canvas& target) {
  target.SetFontItalic(false);
  target.SetFontUnderline(false);
  target.SetFontStrikethru(false);
  // A one-character text of code 0 sets each effect byte to off.
  const std::string off(1, '\0');
  APIFont& rotated = PlotFont();
  rotated.SetItalic(off);
  rotated.SetUnderline(off);
  rotated.SetStrikeOut(off);
}

void SetTextFont(platform::Canvas& picture, platform::CommonDialog& dialog) {
  try {
    dialog.Flags = platform::cdlCFPrinterFonts | platform::cdlCFEffects;  // 258
    dialog.FontName = "Century Schoolbook";
    dialog.FontSize = 10;
    dialog.ShowFont();  // a cancel keeps the preset and the kept effects and colour
    picture.SetFontName(dialog.FontName);
    picture.SetFontSize(dialog.FontSize);
    picture.SetFontBold(dialog.FontBold);
    picture.SetFontItalic(dialog.FontItalic);
    picture.SetFontUnderline(dialog.FontUnderline);
    picture.SetFontStrikethru(dialog.FontStrikethru);
    // Colours of the dialog are &H00BBGGRR&.
    const uint32_t c = dialog.Color;
    // Example: Color 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    picture.SetForeColor(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
  } catch (const std::exception&) {
    // The picture keeps what was copied so far.
  }
}

namespace {
std::unique_ptr<APIFont>& plotFontHolder() {
  // The object is made on the first call; CreatePlotFont replaces it in this same holder.
  static std::unique_ptr<APIFont> font = std::make_unique<APIFont>();
  return font;
}
}  // namespace

APIFont& PlotFont() { return *plotFontHolder(); }

void CreatePlotFont() { plotFontHolder() = std::make_unique<APIFont>(); }

}  // namespace kestrel
