// The peer bench/start.sh times tamber's start screen against: the smallest Qt Widgets program
// that shows a window with a line of text, built with the same Qt.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("A minimal Qt Widgets window"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(640, 480);
    window.show();
    return app.exec();
}
