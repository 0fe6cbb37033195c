#pragma once
// One disc drive as the burning layer lists it.
#include <string>

namespace tamber {

struct Burner {
    std::string id;     // the drive's address for the burning layer
    std::string name;
    bool cd = false;    // the drive writes CDs
    bool dvd = false;   // ... DVDs
    bool bd = false;    // ... Blu-ray discs
    std::string media;  // the state of the disc in it ("No disc", "Blank DVD+R", ...)

    bool operator==(const Burner&) const = default;
};

} // namespace tamber
