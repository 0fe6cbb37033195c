/*
 * Checks that progress is printed in whole tens of a percent, and again only when the ten or the
 * stage changes.
 */
#include "pipeline/Headless.h"

#include <gtest/gtest.h>

using namespace tamber;

TEST(Headless, ProgressInStepsOfTen) {
    std::vector<std::string> printed;
    Headless::ProgressPrinter progress([&](const std::string& line) { printed.push_back(line); });
    progress("Encoding", 0.37);
    // Cut down to 30, already printed, so no line.
    progress("Encoding", 0.39);
    progress("Encoding", 0.4);
    progress("Checking the disc", 0.85);
    progress("Encoding", 0.4);
    progress("Encoding", 1);
    EXPECT_EQ(printed, (std::vector<std::string>{"[Encoding] 30%", "[Encoding] 40%", "[Checking the disc] 80%",
                                                 "[Encoding] 40%", "[Encoding] 100%"}));
}
