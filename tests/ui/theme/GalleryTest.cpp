// What the theme's controls look like on screen, probed at named points of a gallery window,
// and the gallery's accessibility.
#include "ui/bench/AccessibilityAudit.h"
#include "ui/bench/Probes.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Gallery.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavySlider.h"
#include "ui/theme/Pane.h"
#include "ui/theme/TamberTitle.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamber;
using namespace tamber::ui;
using namespace tamber::uitest;

namespace {

// Each test gets a gallery of its own, so a control that one test presses, disables or focuses is
// back in its first state for the next.
class themeGallery : public ::testing::Test {
protected:
    void SetUp() override {
        showWindow(&gallery);
        gallery.focusedField->setFocus();
        // Focus arrives through the event loop some time after the window is shown, so the setup
        // waits for it. If it never comes, the fatal assertion keeps the test body from running
        // and probing a window without focus.
        ASSERT_TRUE(QTest::qWaitFor([&] { return gallery.focusedField->hasFocus(); }));
    }
    Gallery gallery;
};

// Inside the rounded shape at the left, away from the label.
QPoint fillPoint(QWidget* w) { return {4, w->height() / 2}; }
// Row 0 is the control's outermost row of pixels, where its edge is drawn. The middle of the width
// stays clear of the rounded corners.
QPoint topMiddle(QWidget* w) { return {w->width() / 2, 0}; }

} // namespace

TEST_F(themeGallery, ControlColours) {
    // With navy (20, 33, 64) and panel grey 33, red is 8 + 19.8 = 27.8, so 28; green is 13.2 +
    // 19.8 = 33; blue is 25.6 + 19.8 = 45.4, so 45.
    const QColor disabledOverPanel(28, 33, 45);  // 0.4 × navy + 0.6 × the panel grey
    // Each probe gives a label, a widget, a point in that widget's coordinates and the expected
    // colour. The field's fill is read 4 pixels from its right end because the text starts at the
    // left. The slider stands at 3 of 10, so x 8 is in the filled part and x 200 is beyond the
    // knob.
    expectProbes(&gallery, {
        {"NavyButton fill", gallery.plain, fillPoint(gallery.plain), tamberNavy},
        {"NavyButton edge", gallery.plain, topMiddle(gallery.plain), tamberNavyEdge},
        {"lit NavyButton fill", gallery.lit, fillPoint(gallery.lit), tamberBlue},
        {"lit NavyButton edge", gallery.lit, topMiddle(gallery.lit), tamberNavyEdge},
        {"prominent NavyButton fill", gallery.prominent, fillPoint(gallery.prominent), tamberRed},
        {"prominent NavyButton edge", gallery.prominent, topMiddle(gallery.prominent), tamberRed},
        {"style button fill", gallery.style, fillPoint(gallery.style), tamberNavy},
        {"style button edge", gallery.style, topMiddle(gallery.style), tamberNavyEdge},
        {"disabled style button over the panel", gallery.disabled, fillPoint(gallery.disabled), disabledOverPanel},
        {"focused field's top edge", gallery.focusedField, topMiddle(gallery.focusedField), tamberBlue},
        {"field's top edge", gallery.field, topMiddle(gallery.field), tamberNavyEdge},
        {"field fill", gallery.field, {gallery.field->width() - 4, gallery.field->height() / 2}, tamberNavy},
        {"checked box", gallery.checked, checkBoxIndicator(gallery.checked).topLeft() + QPoint(7, 2), tamberBlue},
        {"unchecked box", gallery.unchecked, checkBoxIndicator(gallery.unchecked).topLeft() + QPoint(7, 7), tamberNavy},
        {"slider's filled part", gallery.slider, {8, 10}, tamberBlue},
        {"slider's track", gallery.slider, {200, 10}, tamberNavy},
        {"slider's knob", gallery.slider, gallery.slider->knobRect().center().toPoint(), tamberNavy},
        {"pane header", gallery.pane, {gallery.pane->width() / 2, 3}, QColor(Qt::black)},
        {"pane body", gallery.pane, {gallery.pane->width() / 2, gallery.pane->height() - 8}, tamberPanel},
        {"pane outline", gallery.pane, {gallery.pane->width() / 2, gallery.pane->height() - 1}, tamberEdge},
    });
    saveShot(&gallery, "gallery");
}

TEST_F(themeGallery, PressedStyleButtonTurnsBlue) {
    // A press without a release holds the button down while the probes run. The release further
    // down then shows that the blue goes away again.
    QTest::mousePress(gallery.style, Qt::LeftButton);
    expectProbes(&gallery, {{"pressed fill", gallery.style, fillPoint(gallery.style), tamberBlue},
                            {"pressed edge", gallery.style, topMiddle(gallery.style), tamberBlue}});
    QTest::mouseRelease(gallery.style, Qt::LeftButton);
    expectProbes(&gallery, {{"released fill", gallery.style, fillPoint(gallery.style), tamberNavy}});
}

TEST_F(themeGallery, FocusRingFollowsTheFocus) {
    gallery.field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery.field->hasFocus(); }));
    // Both fields are probed, because a ring that appeared on the new field but stayed on the old
    // one would pass a check of the new field alone.
    expectProbes(&gallery, {{"newly focused field", gallery.field, topMiddle(gallery.field), tamberBlue},
                            {"field left", gallery.focusedField, topMiddle(gallery.focusedField), tamberNavyEdge}});
}

TEST_F(themeGallery, EveryControlTabReachesShowsTheFocus) {
    // The complaints are joined into one text and compared with an empty one, so a failure prints
    // them all, one to a line.
    EXPECT_EQ(auditFocusMarks(&gallery).join("\n").toStdString(), "");
}

TEST_F(themeGallery, DisabledControlsFade) {
    gallery.slider->setEnabled(false);
    gallery.field->setEnabled(false);
    gallery.checked->setEnabled(false);
    // Mixes a colour over the panel grey, 33 in each channel, rounding to whole levels. Blue (47,
    // 111, 237) at 0.4 gives 38.6, 64.2 and 114.6, so (39, 64, 115).
    const auto over = [](const QColor& c, double opacity) {
        const auto mix = [&](int a, int b) { return int(std::lround(opacity * a + (1 - opacity) * b)); };
        return QColor(mix(c.red(), 33), mix(c.green(), 33), mix(c.blue(), 33));
    };
    // The field is expected at half strength, but the slider and the check box at 0.4, so one
    // shared opacity would not satisfy these probes.
    expectProbes(&gallery, {
        {"disabled slider's filled part", gallery.slider, {8, 10}, over(tamberBlue, 0.4)},
        {"disabled field", gallery.field, {gallery.field->width() - 4, gallery.field->height() / 2}, over(tamberNavy, 0.5)},
        {"disabled checked box", gallery.checked, checkBoxIndicator(gallery.checked).topLeft() + QPoint(7, 2), over(tamberBlue, 0.4)},
    });
}

TEST_F(themeGallery, WordmarkIsRedAndWhite) {
    // Pixels are counted over the whole title instead of probed at points, so the test does not
    // depend on where the letters fall.
    const QImage title = grabbed(gallery.title);
    EXPECT_GE(countNear(title, tamberRed), 100);
    EXPECT_GE(countNear(title, Qt::white), 100);
}

TEST_F(themeGallery, AccessibilityAudit) {
    const QStringList problems = auditAccessibility(&gallery);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}
