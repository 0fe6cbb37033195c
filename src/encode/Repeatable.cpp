/*
 * The function's static is set once, even when threads race; an unset variable gives false.
 */
#include "encode/Repeatable.h"

#include <cstdlib>
#include <string_view>

namespace tamber::Encoder {

bool repeatable() {
    static const bool on = [] {
        const char* value = std::getenv("TAMBER_REPEATABLE");
        return value && std::string_view(value) == "1";
    }();
    return on;
}

} // namespace tamber::Encoder
