/*
 * Checks the order in which names are listed, both by comparing pairs and by sorting a whole list.
 * Letters compare without case and runs of digits by their value, so img2 comes before img10. The
 * result must not depend on the locale of the process.
 */
#include "model/NameOrder.h"

#include <gtest/gtest.h>

#include <clocale>

namespace tamber {
namespace {

struct Pair {
    const char* a;
    const char* b;
    int order; // −1: a first, 0: equal, 1: b first
};

// Reduces a comparison to -1, 0 or 1, as only the sign of the result matters.
int sign(int value) { return (value > 0) - (value < 0); }

TEST(NameOrder, CaseIsIgnoredAndDigitRunsCompareAsNumbers) {
    const Pair pairs[] = {
        {"img2", "img10", -1},
        {"IMG1", "img2", -1},
        {"Menu 10", "menu 2", 1},
        {"menu 2", "Menu 2", 0},
        {"Slide 007", "slide 7", 0},
        {"a", "a1", -1},
        {"a1b", "a1a", 1},
        {"x99", "x100", -1},
        {"x18446744073709551616", "x18446744073709551617", -1}, // beyond 64 bits
        {"", "a", -1},
        {"", "", 0},
        {"Édith", "édith", 0},
        {"Émile", "Zoë", 1},   // by code point beyond A to Z: no locale's dictionary order
        {"Ärger 2", "ärger 10", -1},
        {"Щука", "щука", 0},
        {"Ωmega", "ωmega", 0},
        {"Łódź", "łódź", 0},
        {"b", "B", 0},
        {"a-1", "a_1", -1},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(sign(compareNames(p.a, p.b)), p.order) << p.a << " / " << p.b;
        // The swapped pair must give the opposite answer, or sorting would have no consistent
        // order to work with.
        EXPECT_EQ(sign(compareNames(p.b, p.a)), -p.order) << p.b << " / " << p.a;
    }
}

TEST(NameOrder, SortingIsStableAndTheSameUnderEveryLocale) {
    const std::vector<std::string> names{"img10.jpg", "Menu 2", "img2.jpg", "IMG1.jpg", "menu 2", "Img2.jpg", "b", "A"};
    // Names that compare equal keep their given order: "img2.jpg" stays before "Img2.jpg", and
    // "Menu 2" before "menu 2".
    const std::vector<std::string> expected{"A", "b", "IMG1.jpg", "img2.jpg", "Img2.jpg", "img10.jpg", "Menu 2", "menu 2"};
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8", "C"}) {
        // A locale that is not installed gives null and is passed over; "C" exists everywhere, so
        // at least one round runs.
        if (!std::setlocale(LC_ALL, locale)) continue;
        std::vector<std::string> sorted = names;
        sortByName(sorted, [](const std::string& name) { return name; });
        EXPECT_EQ(sorted, expected) << locale;
    }
    // The locale belongs to the whole process, so the last one tried must not stay for later
    // tests.
    std::setlocale(LC_ALL, "");
}

} // namespace
} // namespace tamber
