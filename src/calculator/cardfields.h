// Fixed-column fields of 80-column cards: reals with implied decimals, integers, text words.
//
// A numeric field is read as formatted input reads it: blanks anywhere in the field are
// ignored and an all-blank field is 0; a field with a decimal point is read as written, one
// without takes its last d digits as decimals; an exponent may follow the digits (E, D or Q
// with an optional sign, or a bare sign). Columns are numbered from 1; a card shorter than a
// field reads as if padded with blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrel::calc {

// Columns first .. first + width - 1 of a card, padded with blanks.
std::string CardColumns(const std::string& card, int first, int width);

// The value of a real field text with `decimals` implied decimals; nothing when the text is not
// a number.
std::optional<float> ParseRealField(const std::string& field, int decimals);
// The value of an integer field text; nothing when the text is not a whole number in range.
std::optional<std::int32_t> ParseIntegerField(const std::string& field);

// A text field as a 4-character word: left-justified and padded with blanks.
std::string WordField(const std::string& card, int first, int width);

}  // namespace kestrel::calc
