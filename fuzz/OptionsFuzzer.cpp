// Any bytes as a command line (arguments split at NUL bytes): parsed or refused with a one-line
// message, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    const auto options = ParseOptions(args);
    // A refusal is one line a person can read: no raw control bytes.
    if (!options) {
        if (options.reason().empty()) std::abort();
        for (const char c : options.reason())
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    }
    return 0;
}
