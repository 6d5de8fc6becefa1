// Rotated-text font: a logical-font record that is created and selected into a picture's
// drawing surface and selected out again; the one shared object PlotFont.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/seams.h"

namespace kestrel {

class APIFont {
 public:
  static constexpr std::size_t kFaceNameField = 50;  // characters of the stored face name

  APIFont();

  int32_t Width() const { return width_; }
  void SetWidth(int32_t v) { width_ = v; }
  int32_t Height() const { return height_; }
  void SetHeight(int32_t v) { height_ = v; }
  // Angle of the base line in tenths of a degree, counter-clockwise; 900 runs upward.
  int32_t Escapement() const { return escapement_; }
  void SetEscapement(int32_t v) { escapement_ = v; }
  int32_t Weight() const { return weight_; }
  void SetWeight(int32_t v) { weight_ = v; }
  // One-character texts whose character code is the record's byte (code 0 = off).
  std::string Italic() const { return std::string(1, static_cast<char>(italic_)); }
  void SetItalic(std::string_view c) { italic_ = firstByte(c); }
  std::string Underline() const { return std::string(1, static_cast<char>(underline_)); }
  void SetUnderline(std::string_view c) { underline_ = firstByte(c); }
  std::string StrikeOut() const { return std::string(1, static_cast<char>(strikeOut_)); }
  void SetStrikeOut(std::string_view c) { strikeOut_ = firstByte(c); }
  // Write: the text and one NUL, left-aligned in 50 characters padded with blanks (a longer
  // text is cut to 50). Read: the 50 characters as stored.
  std::string FaceName() const { return faceName_; }
  void SetFaceName(std::string_view name);

  // The record in the platform's 8-bit form (the face name up to its NUL, at most 31
  // characters take effect).
  platform::LogFont Record() const;

  // Creates a font from the record and selects it into the target, remembering the font it
  // displaces.
  void SelectFont(platform::Canvas& target);
  // Selects back the font that the latest open selection on this target displaced, and drops
  // the created one. Without an open selection on the target it does nothing.
  void SelectOrg(platform::Canvas& target);

  // Number of selections not yet closed (on every target / on one target).
  int SelectionDepth() const { return static_cast<int>(open_.size()); }
  int SelectionDepth(const platform::Canvas& target) const;

 private:
  static uint8_t firstByte(std::string_view c) {
    return c.empty() ? 0 : static_cast<uint8_t>(c.front());
  }

  struct Selection {
    const platform::Canvas* target;
    platform::FontHandle previous;
    platform::FontHandle created;
  };

  int32_t height_ = 30;
  int32_t width_ = 10;
  int32_t escapement_ = 0;
  int32_t weight_ = 400;
  uint8_t italic_ = 0, underline_ = 0, strikeOut_ = 0;
  std::string faceName_;
  std::vector<Selection> open_;
};

// The one rotated-text object of the program, made by the main window's load.
APIFont& PlotFont();
// Makes PlotFont afresh with its constructed values (the main window's load; tests).
void CreatePlotFont();

// A plot draws its labels in its own plain font whatever an annotation chose: clears italic,
// underline and strike-out of the target's own font and of PlotFont.
void PlainLabelFonts(platform::Canvas& target);

// The font dialog of a typed annotation: presets the dialog (printer fonts with effects,
// "Century Schoolbook", 10 points; bold, italic, underline, strike-out and colour as the dialog
// kept them), shows it and copies the face, size, effects and colour to the picture. A
// cancelled dialog hands back the preset face and size with the kept effects and colour; any
// failure ends it silently with what was copied so far.
void SetTextFont(platform::Canvas& picture, platform::CommonDialog& dialog);

// Keeps a selection of a font into a target open for a scope: SelectFont on construction,
// SelectOrg on leaving the scope, also when a fault leaves it early.
class FontSelection {
 public:
  FontSelection(APIFont& font, platform::Canvas& target) : font_(font), target_(target) {
    font_.SelectFont(target_);
  }
  ~FontSelection() { font_.SelectOrg(target_); }
  FontSelection(const FontSelection&) = delete;
  FontSelection& operator=(const FontSelection&) = delete;

 private:
  APIFont& font_;
  platform::Canvas& target_;
};

}  // namespace kestrel
