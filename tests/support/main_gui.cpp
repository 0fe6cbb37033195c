#include <QGuiApplication>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);  // also sets the C locale from the environment
    std::setlocale(LC_ALL, "");
    return RUN_ALL_TESTS();
}
