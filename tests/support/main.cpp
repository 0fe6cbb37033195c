#include <clocale>
#include <csignal>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Take the locale from the environment, as the application does, so tests run
    // under a German locale catch numbers formatted with a decimal comma.
    std::setlocale(LC_ALL, "");
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
