#pragma once
// An encoded DVD program stream as the VOB writer sees it: its video object units (each begun
// by a navigation pack) with their times, reference-picture ends and first sound and
// sub-picture packs. All times are 90 kHz ticks; all pack numbers count 2048-byte packs.
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tamber {

struct VOBU {
    std::int64_t pack = 0;  // index of its NAV pack in the file
    std::int64_t packs = 0; // NAV pack up to the next NAV pack or the end of the file
    std::int64_t sptm = 0;
    std::int64_t eptm = 0;
    std::int64_t scr = 0;   // clock reference base of the NAV pack
    std::vector<std::int64_t> refEnds; // first three I/P pictures: end pack, from the NAV pack
    bool seqEnd = false;
    std::map<int, std::int64_t> audioFirst; // sound stream 0-7 -> first pack, from the NAV pack
    std::map<int, std::int64_t> spuFirst;   // sub-picture stream 0-31 -> first pack
};

struct VOBStream {
    std::filesystem::path url;
    int vobID = 1;
    std::vector<VOBU> vobus;
    std::int64_t totalPacks = 0;
    std::int64_t frameTicks = 3600;

    // The first VOBU that starts no earlier than half a frame before the given time from the
    // stream's start; the last one when none does, -1 without VOBUs.
    int vobuIndex(double seconds) const;
    double duration() const;
};

class VOBError : public std::runtime_error {
public:
    static VOBError notProgramStream(const std::string& name) {
        return VOBError(name + " is not a DVD program stream.");
    }
    static VOBError noNavPacks(const std::string& name) {
        return VOBError(name + " has no navigation packs (the encoder did not write DVD-ready video).");
    }

private:
    explicit VOBError(const std::string& sentence) : std::runtime_error(sentence) {}
};

} // namespace tamber
