// Any text given to the Video CD cue sheet reader ends in a sheet or its one sentence: never a
// crash, an undefined operation or an overflowing time.
#include "vcd/CueSheet.h"
#include "outcome/BuildError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamber;
    try {
        VCDAuthor::parseCueText({reinterpret_cast<const char*>(data), size}, "/discs");
    } catch (const BuildError&) {
    }
    return 0;
}
