/*
 * Walks the text one UTF-8 sequence at a time, copying printable sequences whole and escaping the
 * rest byte by byte.
 */
#include "app/InputText.h"

#include <cstdio>

#include "platform/core/Utf8.h"

std::string EscapeInput(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = gh::Utf8SequenceLength(text, i);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f || length == 0) {
            // Room for the backslash, the x, two hex digits and the terminator: byte 0x1b becomes
            // \x1b.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        // An escape consumes one byte, so after a malformed byte decoding resumes at the very next
        // one.
        ++i;
    }
    return out;
}

std::string QuoteInput(std::string_view text) {
    std::string quoted(1, '\'');
    quoted += EscapeInput(text);
    quoted += '\'';
    return quoted;
}
