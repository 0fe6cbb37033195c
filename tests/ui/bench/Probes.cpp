/*
 * Grabs widgets as ARGB32 images and measures their colours. The probe check grabs the scene once,
 * maps each probe's point into it and compares the pixel there, while counting and spread work on
 * an image the caller already has. Failures in the helpers are non-fatal, so the steps and probes
 * after them still run.
 */
#include "ui/bench/Probes.h"

#include <QDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tamber::uitest {

void showWindow(QWidget* window) {
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

QImage grabbed(QWidget* widget) {
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Widget points serve directly as pixel indices, which holds only at ratio 1: at 2, point (10,
    // 10) would be pixel (20, 20).
    EXPECT_EQ(image.devicePixelRatio(), 1.0);
    return image;
}

namespace {

// Alpha is not compared; a difference equal to the tolerance still passes.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance) {
    const auto text = [](const QColor& c) {
        return "(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue()) + ")";
    };
    if (near(actual.rgb(), expected.rgb(), tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(actual) << " is not within " << tolerance << " of " << text(expected);
}

void expectProbes(QWidget* scene, const std::vector<Probe>& probes, int tolerance) {
    const QImage image = grabbed(scene);
    for (const Probe& probe : probes) {
        // mapTo expects one of the widget's parents, so a point on the scene itself is taken as it
        // stands.
        const QPoint at = probe.widget == scene ? probe.at : probe.widget->mapTo(scene, probe.at);
        if (!image.rect().contains(at)) {
            ADD_FAILURE() << probe.name << ": (" << at.x() << "," << at.y() << ") lies outside the grab";
            continue;
        }
        EXPECT_TRUE(colorNear(image.pixelColor(at), probe.expected, tolerance))
            << probe.name << " at (" << at.x() << "," << at.y() << ")";
    }
}

int countNear(const QImage& image, const QColor& colour, int tolerance) {
    // The loop reads each scan line as QRgb values, so the pixels must be 32 bits wide first.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (near(row[x], colour.rgb(), tolerance)) ++count;
    }
    return count;
}

double colourSpread(const QImage& image, QRect box, int step) {
    if (box.isNull()) box = image.rect();
    double sum = 0, squares = 0;
    int n = 0;
    // bottom() and right() are the last pixels inside the box, hence <=. The step must be
    // positive, or the loops would not end.
    for (int y = box.top(); y <= box.bottom(); y += step)
        for (int x = box.left(); x <= box.right(); x += step) {
            const QColor c = image.pixelColor(x, y);
            for (double v : {c.redF(), c.greenF(), c.blueF()}) {
                sum += v;
                squares += v * v;
                ++n;
            }
        }
    const double mean = sum / n;
    // Variance is the mean of the squares less the squared mean. For equal values rounding can
    // bring it just below 0, where the root would be NaN, so it is held at 0.
    return std::sqrt(std::max(squares / n - mean * mean, 0.0));
}

void saveShot(QWidget* widget, const std::string& name) {
    const char* folder = std::getenv("TAMBER_UI_SHOTS");
    if (!folder || !*folder) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    grabbed(widget).save(QString::fromLocal8Bit(folder) + "/" + QString::fromStdString(name) + ".png");
}

} // namespace tamber::uitest
