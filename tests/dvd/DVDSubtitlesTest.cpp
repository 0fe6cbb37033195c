// DVD subtitle units: pixel codes, control sequences and the fitting to a player's unit size.
#include "dvd/DVDSubtitles.h"

#include "outcome/BuildError.h"
#include "render/SubtitlePicture.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

Subtitles::Cue cueOf(std::initializer_list<std::string> lines) {
    Subtitles::Cue cue{1, 2, {}};
    for (const auto& line : lines) cue.lines.push_back(Subtitles::runs(line));
    return cue;
}

Subtitles::Picture pictureOf(int w, int h, std::initializer_list<std::array<std::uint8_t, 4>> pixels) {
    Subtitles::Picture p{0, 0, w, h, {}};
    for (const auto& px : pixels) p.rgba.insert(p.rgba.end(), px.begin(), px.end());
    return p;
}

TEST(SubtitlesDVD, PixelCodes) {
    const auto picture = pictureOf(6, 1, {
                                              {255, 255, 255, 64},   // nearly clear
                                              {0, 0, 0, 255},        // outline
                                              {109, 109, 109, 255},  // still dark: outline
                                              {110, 100, 0, 255},    // bright and opaque: text
                                              {100, 100, 100, 189},  // bright but soft: edge
                                              {60, 60, 60, 120},     // 60 × 255 / 120 = 127: edge
                                          });
    EXPECT_EQ(Subtitles::dvdPixels(picture), (Bytes{0, 1, 1, 3, 2, 2}));
}

TEST(SubtitlesDVD, UnitLayout) {
    // 4 × 2 at (16, 32): top line 3 3 3 3, bottom line 1 1 0 0.
    const Bytes codes{3, 3, 3, 3, 1, 1, 0, 0};
    const Bytes expected{
        0x00, 0x26, 0x00, 0x08,                    // size 38, control sequence at 8
        0x00, 0x03,                                // top: 4 × 3 to the end of the line
        0x98,                                      // bottom: 2 × 1, 2 × 0
        0x00,                                      // the control sequence starts on an even offset
        0x00, 0x00, 0x00, 0x20, 0x01,              // no delay, next at 32, start display
        0x03, 0x44, 0x00,                          // colours: text and edge in entry 4
        0x04, 0xF8, 0xF0,                          // contrast
        0x05, 0x01, 0x00, 0x13, 0x02, 0x00, 0x21,  // x 16–19, y 32–33
        0x06, 0x00, 0x04, 0x00, 0x06,              // field offsets
        0xFF,
        0x00, 0xB0, 0x00, 0x20, 0x02, 0xFF,        // stop after 2 s (176 ticks of 1024/90000 s)
    };
    EXPECT_EQ(Subtitles::spuUnit(codes, 16, 32, 4, 2, 2.0, 4, false), expected);
}

TEST(SubtitlesDVD, ForcedAndLongUnits) {
    const Bytes codes(4, 3);
    const Bytes forced = Subtitles::spuUnit(codes, 0, 0, 2, 2, 1.0, 3, true);
    const size_t control = size_t(forced[2]) << 8 | forced[3];
    EXPECT_EQ(forced[control + 4], 0x00);
    EXPECT_EQ(forced[control + 6], 0x33);

    // About 745.6 s is the longest a stop delay can say.
    const Bytes longer = Subtitles::spuUnit(codes, 0, 0, 2, 2, 800.0, 3, false);
    EXPECT_EQ(longer[control + 24], 0xFF);
    EXPECT_EQ(longer[control + 25], 0xFF);
}

TEST(SubtitlesDVD, FittingSimplifiesThenFails) {
    const int w = 720, h = 200;
    auto alternating = [&](std::uint8_t a, std::uint8_t b) {
        Bytes codes(size_t(w * h));
        for (size_t i = 0; i < codes.size(); ++i) codes[i] = i % 2 ? b : a;
        return codes;
    };
    const Subtitles::Picture picture{8, 10, w, h, {}};
    auto unitOf = [&](const Bytes& codes) { return Subtitles::spuUnit(codes, 8, 10, w, h, 1.0, 5, false); };

    const Bytes plain(size_t(w * h), 3);
    EXPECT_EQ(Subtitles::fittedUnit(plain, picture, 1.0, 5, false), unitOf(plain));
    EXPECT_EQ(Subtitles::fittedUnit(alternating(2, 3), picture, 1.0, 5, false), unitOf(plain));
    EXPECT_EQ(Subtitles::fittedUnit(alternating(1, 0), picture, 1.0, 5, false), unitOf(Bytes(size_t(w * h), 0)));
    try {
        Subtitles::fittedUnit(alternating(0, 3), picture, 1.0, 5, false);
        ADD_FAILURE() << "an unfittable picture was accepted";
    } catch (const BuildError& e) {
        EXPECT_EQ(std::string(e.what()), "A subtitle picture (720\u00D7200) is too big for a DVD player even when "
                                         "simplified. Shorten its text or use fewer lines.");
    }
}

TEST(SubtitlesDVD, OutlineMakesDarkCodes) {
    Subtitles::Look look;
    auto codes = [&](double outline) {
        look.outline = outline;
        const auto picture = Subtitles::draw(cueOf({"Outline"}), 720, 576, 720, look);
        EXPECT_TRUE(picture);
        return picture ? Subtitles::dvdPixels(*picture) : Bytes{};
    };
    const Bytes none = codes(0);
    EXPECT_EQ(std::count(none.begin(), none.end(), 1), 0);
    EXPECT_GT(std::count(none.begin(), none.end(), 3), 0);
    const Bytes thick = codes(2);
    EXPECT_GT(std::count(thick.begin(), thick.end(), 1), 0);
    EXPECT_GT(thick.size(), none.size());
}

} // namespace
} // namespace tamber
