/*
 * Decides which payload each kind of target carries, and lets equality and hashing look at that
 * payload alone.
 */
#include "model/PlayTarget.h"

namespace tamber {

bool PlayTarget::hasID() const {
    return kind == Kind::menu || kind == Kind::media || kind == Kind::chapter || kind == Kind::playlist;
}

bool PlayTarget::hasNumber() const {
    return kind == Kind::chapter || kind == Kind::sound || kind == Kind::subtitles;
}

const std::vector<std::string_view>& PlayTarget::caseNames() {
    // Indexed by the numeric value of Kind, so the order must match the enum: chapter is 3 and
    // finds "chapter".
    static const std::vector<std::string_view> names = {"firstMenu", "menu",     "media",  "chapter",
                                                        "playAll",   "nextMedia", "lastMenu", "stop",
                                                        "playlist",  "resume",   "sound",  "subtitles"};
    return names;
}

std::string_view PlayTarget::caseName() const { return caseNames()[size_t(kind)]; }

// An unused payload is ignored: two stop targets are equal whatever their id or number.
bool operator==(const PlayTarget& a, const PlayTarget& b) {
    if (a.kind != b.kind) return false;
    if (a.hasID() && a.id != b.id) return false;
    if (a.hasNumber() && a.number != b.number) return false;
    return true;
}

// Mixes in just what operator== compares, so equal targets hash alike.
void PlayTarget::hashInto(std::size_t& seed) const {
    hashMix(seed, size_t(kind));
    if (hasID()) hashMix(seed, std::hash<UUID>{}(id));
    if (hasNumber()) hashMix(seed, size_t(number));
}

} // namespace tamber
