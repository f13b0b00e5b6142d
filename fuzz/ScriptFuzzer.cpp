// Any bytes as a script: parsed or refused with a message, never a crash, and a parsed script
// costs a small multiple of its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto script = ParseScript(text, "fuzz.txt");
    if (!script && script.reason().empty()) std::abort(); // a refusal always says why
    // The constant: the script itself and one command on a line too short to pay for it.
    if (script && script->Footprint() > 16 * size + sizeof(Script) + sizeof(ScriptCommand)) std::abort();
    return 0;
}
