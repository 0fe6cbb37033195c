#pragma once
// Pixel probes: a real widget grabbed, the colour at a named point compared with a tolerance.
// Never a stored whole picture: a probe names what the user should see there.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class QWidget;

namespace tamber::uitest {

// Shows the window and waits until it is exposed and active (focus rings need an active window).
void showWindow(QWidget* window);

// The widget with its children as drawn now, at device pixel ratio 1.
QImage grabbed(QWidget* widget);

// Each component within the tolerance (the theme's probes allow 2 either way).
::testing::AssertionResult colorNear(const QColor& actual, const QColor& expected, int tolerance = 2);

struct Probe {
    std::string name;  // what the point is, for the failure message
    QWidget* widget;   // the point is in this widget's coordinates
    QPoint at;
    QColor expected;
};

// Grabs `scene` once (so translucent controls show over their real background) and checks each
// probe, whose widget lies inside it.
void expectProbes(QWidget* scene, const std::vector<Probe>& probes, int tolerance = 2);

// How many pixels of the image lie within the tolerance of the colour.
int countNear(const QImage& image, const QColor& colour, int tolerance = 2);

// The standard deviation of the image's channel values on a 0 … 1 scale, inside the rectangle
// (the whole image when it is null), sampling every `step`-th pixel in each direction: near 0 for
// a flat fill, higher for a picture.
double colourSpread(const QImage& image, QRect box = {}, int step = 1);

// When TAMBER_UI_SHOTS names a folder, writes the widget's grab there as NAME.png (for a person to
// look at); otherwise does nothing.
void saveShot(QWidget* widget, const std::string& name);

} // namespace tamber::uitest
