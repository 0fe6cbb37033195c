// Font checks against the fonts installed here: DejaVu is installed on every machine that runs
// the tests, Helvetica Neue is drawn by its metric-compatible stand-in.
#include "photoshop/FontCheck.h"

#include "support/ThreadTimes.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tamber {
namespace {

TEST(FontCheck, FamilyGuess) {
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {{"TimesNewRomanPSMT", "Times New Roman"},
                 {"ArialMT", "Arial"},
                 {"MyriadPro-Regular", "Myriad Pro"},
                 {"HelveticaNeue-Bold", "Helvetica Neue"},
                 {"XYZMT", "XYZ"},
                 {"ABMT", "ABMT"},
                 {"PSMT", "PSMT"},
                 {"ABCDef", "ABCDef"},
                 {"APSMT", "APS"},
                 {"-Leading-Dash", "Leading"},
                 {"---", "---"},
                 {"", ""},
                 {"\xC3\xA9tudeGras", "\xC3\xA9tude Gras"}};
    for (const Case& c : cases) EXPECT_EQ(FontCheck::familyGuess(c.name), c.family) << c.name;
}

TEST(FontCheck, InstalledByNameInAnyCaseOrByStandIn) {
    for (const char* name : {"DejaVuSans", "DejaVu Sans", "dejavu sans", "Helvetica Neue"})
        EXPECT_TRUE(FontCheck::isInstalled(name)) << name;
    EXPECT_FALSE(FontCheck::isInstalled("NoSuchFont"));
}

TEST(FontCheck, MissingNamesOnceInOrder) {
    EXPECT_EQ(FontCheck::missing({"Foo", "Foo", "DejaVu Sans"}), std::vector<std::string>{"Foo"});
    EXPECT_EQ(FontCheck::missing({"Zed", "Helvetica", "Foo", "Zed"}), (std::vector<std::string>{"Zed", "Foo"}));
    EXPECT_TRUE(FontCheck::missing({}).empty());
}

TEST(FontCheck, DownloadFindsNothingAndReturnsAtOnce) {
    // What the call itself spent, working or waiting; not the time other programs held the processors.
    const auto start = test::ThreadTimes::now();
    EXPECT_TRUE(FontCheck::download({"Foo", "Bar", "DejaVu Sans"}).empty());
    const test::ThreadSpan took = test::between(start, test::ThreadTimes::now());
    EXPECT_LT(took.cpu + took.blocked, std::chrono::milliseconds(500));
}

} // namespace
} // namespace tamber
