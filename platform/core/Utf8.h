// UTF-8 as text from outside arrives: paths, scripts, flags and stored strings may hold any bytes,
// and whatever shows them (the trace, an error message) must say which bytes were not text.
#pragma once

#include <cstddef>
#include <string_view>

namespace gh {

/// The length (1 to 4) of the well-formed UTF-8 sequence that starts at `text[at]`, or 0 when the
/// bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a cut-off
/// sequence, a code point past U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

} // namespace gh
