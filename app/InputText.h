// Reading what the command line and scripts give: numbers that must be whole and finite, and text
// quoted back in an error message with its control bytes and non-UTF-8 bytes escaped, so that a
// message stays one readable line whatever was typed.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

/// The whole of `text` as a number, nothing before or after it; reals must be finite (no "inf",
/// no "nan"). `out` is left as it was when the text is not one.
template <class T> bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return false;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

/// `text` with control bytes as \n, \r, \t or \xNN and bytes that are not UTF-8 as \xNN.
std::string EscapeInput(std::string_view text);
/// EscapeInput in single quotes.
std::string QuoteInput(std::string_view text);
