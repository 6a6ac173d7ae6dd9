// Input scripts (--input): any text is parsed or refused with a line and a reason.
#include "FuzzRuntime.h"
#include "engine/core/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        qel::parse_input_script(qel::fuzz::text(data, size));
    } catch (const qel::ScriptError&) {
    }
    return 0;
}
