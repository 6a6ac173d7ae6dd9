// Input scripts (--input): any text is parsed or refused with a line and a reason.
#include "FuzzRuntime.h"
#include "platform/headless/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        qel::platform::parse_input_script(qel::fuzz::text(data, size));
    } catch (const qel::platform::ScriptError&) {
    }
    return 0;
}
