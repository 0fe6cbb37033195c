// The widget tests' main: a QApplication on the offscreen platform at device pixel ratio 1, with
// the theme installed over DejaVu Sans, so pixel figures hold on any machine. Settings go to a
// scratch folder, and a symbol name missing from the icon table fails the test that drew it.
#include "support/TestSupport.h"
#include "ui/theme/Theme.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>

namespace {

QtMessageHandler qtDefault = nullptr;

void failOnUnknownSymbols(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("no icon named"))) ADD_FAILURE() << message.toStdString();
    if (qtDefault) qtDefault(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    const tamber::test::TempDir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);

    tamber::ui::ignoreDesktopTheme();
    QApplication app(argc, argv);  // also sets the C locale from the environment
    std::setlocale(LC_ALL, "");
    QApplication::setOrganizationName(QStringLiteral("Tamber"));
    QApplication::setApplicationName(QStringLiteral("Tamber"));
    tamber::ui::installTheme(app, QStringLiteral("DejaVu Sans"));
    qtDefault = qInstallMessageHandler(failOnUnknownSymbols);
    return RUN_ALL_TESTS();
}
