/*
 * Writes a PID as 0x and at least four hexadecimal digits.
 */
#include "bluray/BlurayStreamIDs.h"

#include <cstdio>

namespace tamber::BlurayStreamID {

std::string text(int pid) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", unsigned(pid));
    return hex;
}

} // namespace tamber::BlurayStreamID
