#include "model/Language.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

struct Guess {
    const char* file;
    const char* code;
};

class GuessLanguage : public ::testing::TestWithParam<Guess> {};

TEST_P(GuessLanguage, ReadsTheLastWordThatNamesALanguage) {
    EXPECT_EQ(guessLanguage(GetParam().file), GetParam().code) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(
    Names, GuessLanguage,
    ::testing::Values(Guess{"Film.de.srt", "de"}, Guess{"movie_FRENCH.vtt", "fr"}, Guess{"Holiday 2019.srt", "en"},
                      // "is" is Icelandic's code, and the last word that matches wins.
                      Guess{"The Way It Is.srt", "is"}, Guess{"film.en.fr.srt", "fr"},
                      // Bibliographic codes name their language too.
                      Guess{"talk ger.mp3", "de"}, Guess{"/media/Talk/commentary.fre.srt", "fr"},
                      Guess{"Film.dut.srt", "nl"}, Guess{"Film.wel.srt", "cy"},
                      // Digits and signs separate words; letters of other scripts join them.
                      Guess{"clip[es]2.srt", "es"}, Guess{"Füde.srt", "en"}, Guess{"Frère.srt", "en"},
                      // The whole name of a one-word language, in any case.
                      Guess{"Notes GERMAN.srt", "de"}, Guess{"", "en"},
                      // Scottish Gaelic is found only by its codes.
                      Guess{"Scottish Gaelic.srt", "en"}, Guess{"songs.gd.srt", "gd"}));

struct Label {
    const char* label;
    const char* code;
};

class StreamLanguage : public ::testing::TestWithParam<Label> {};

TEST_P(StreamLanguage, TakesTheCodeThatEndsTheLabel) {
    EXPECT_EQ(streamLanguage(GetParam().label), GetParam().code) << GetParam().label;
}

INSTANTIATE_TEST_SUITE_P(Labels, StreamLanguage,
                         ::testing::Values(Label{"Sound 2: AC-3 5.1, fra", "fr"}, Label{"Sound 2: AC-3 5.1, fre", "fr"},
                                           Label{"Sound 3: AAC stereo, ger", "de"}, Label{"Sound 3: AAC stereo, deu", "de"},
                                           Label{"Sound 2: AAC stereo", "en"}, Label{"Sound 2: AAC, FRA", "en"},
                                           Label{"Sound 2: AAC,fra", "en"}, Label{"", "en"}));

} // namespace
} // namespace tamber
