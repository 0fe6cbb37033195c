/*
 * Packs a domain's picture, sound and subtitle settings into the fixed byte fields of the IFO
 * tables, each list led by its count.
 */
#include "dvd/DVDAttributes.h"

#include <algorithm>

namespace tamber {

Bytes DVDAttributes::video() const {
    // Added, not OR-ed: 0x0B also carries out of the low two bits, turning 0x43 into 0x4E; with
    // PAL the wide value is 0x5E.
    int mode = 0x43 + (pal ? 0x10 : 0) + (wide ? 0x0B : 0);
    return {std::uint8_t(mode), 0x00};
}

Bytes DVDAttributes::audio(const Sound& sound) const {
    Bytes language = code(sound.lang);
    return {std::uint8_t(lpcm ? 0x84 : 0x04), 0x01, language[0], language[1], 0x00,
            std::uint8_t(sound.commentary ? 0x03 : 0x01), 0x00, 0x00};
}

Bytes DVDAttributes::subpicture() const { return subtitle("en", false); }

Bytes DVDAttributes::subtitle(const std::string& lang, bool forced) {
    Bytes language = code(lang);
    return {0x01, 0x00, language[0], language[1], 0x00, std::uint8_t(forced ? 0x09 : 0x01)};
}

DVDAttributes::TitleStreams DVDAttributes::titleStreams() const {
    ByteWriter sounds;
    // The count written and the loop share this cap, so the table holds as many entries as it
    // announces.
    size_t soundCount = std::min<size_t>(titleSounds.size(), 255);
    sounds.u8(0);
    sounds.u8(std::int64_t(soundCount));
    for (size_t i = 0; i < soundCount; ++i) sounds.bytes(audio(titleSounds[i]));

    ByteWriter subs;
    subs.u16(std::int64_t(titleSubtitles.size()));
    for (size_t i = 0; i < titleSubtitles.size(); ++i)
        subs.bytes(subtitle(titleSubtitles[i], forcedSubtitles.count(int(i)) > 0));
    return {sounds.data, subs.data};
}

Bytes DVDAttributes::code(const std::string& lang) {
    // Two spaces make both indexes valid for a short code: "e" gives "e" and a space.
    std::string padded = lang + "  ";
    return {std::uint8_t(padded[0]), std::uint8_t(padded[1])};
}

} // namespace tamber
