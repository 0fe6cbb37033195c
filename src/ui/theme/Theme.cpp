/*
 * Builds the palette and style sheet texts from the theme's colours and applies them to the
 * application. installTheme sets the style, palette and font, and puts in the style sheet at once
 * or leaves that to installControls. tamberControls contains the text of tamberFields, so a widget
 * that wears the field rules by itself looks the same once the full sheet arrives. setCompact
 * switches a control to the sheet's compact rules through a property.
 */
#include "ui/theme/Theme.h"

#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/FusionStyle.h"
#include "ui/theme/OwnFocusAccessible.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStyle>
#include <QWidget>

namespace tamber::ui {

namespace {

// Writes a colour for a style sheet, with `opacity` multiplied into the colour's own alpha: opaque
// white at 0.5 becomes "rgba(255, 255, 255, 0.500)".
QString css(const QColor& colour, double opacity = 1) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(colour.alphaF() * opacity, 'f', 3));
}

} // namespace

void ignoreDesktopTheme() { QGuiApplication::setDesktopSettingsAware(false); }

QPalette tamberPalette() {
    QPalette p;
    const QColor white(255, 255, 255);
    const QColor faint(255, 255, 255, 102);
    p.setColor(QPalette::Window, tamberWindow);
    p.setColor(QPalette::WindowText, white);
    p.setColor(QPalette::Base, tamberPanel);
    p.setColor(QPalette::AlternateBase, tamberTitleBar);
    p.setColor(QPalette::Text, white);
    p.setColor(QPalette::PlaceholderText, faint);
    p.setColor(QPalette::Button, tamberNavy);
    p.setColor(QPalette::ButtonText, white);
    p.setColor(QPalette::BrightText, tamberRed);
    p.setColor(QPalette::Highlight, tamberBlue);
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::Link, tamberBlue);
    p.setColor(QPalette::LinkVisited, tamberBlue);
    p.setColor(QPalette::ToolTipBase, tamberTitleBar);
    p.setColor(QPalette::ToolTipText, white);
    p.setColor(QPalette::Light, tamberEdge);
    p.setColor(QPalette::Midlight, tamberTitleBar);
    p.setColor(QPalette::Mid, tamberPanel);
    p.setColor(QPalette::Dark, tamberTopBar);
    p.setColor(QPalette::Shadow, Qt::black);
    // Must follow the calls above, which set a role for every group at once and would overwrite
    // these disabled colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, faint);
    return p;
}

QString tamberFields() {
    const double f = disabledFieldOpacity;
    const QColor white(255, 255, 255);
    // The focus border is one pixel thicker and the padding one pixel less, so the text doesn't
    // move: 1 + 6 = 2 + 5 at the sides, 1 + 4 = 2 + 3 above and below. The compact rules keep the
    // same balance.
    return QStringLiteral(R"(QLineEdit { color: white; background: %2; border: 1px solid %3; border-radius: 5px; padding: 4px 6px;
  selection-background-color: %1; selection-color: white; }
QLineEdit[compact="true"] { padding: 2px 6px; }
QLineEdit:focus { border: 2px solid %1; padding: 3px 5px; }
QLineEdit[compact="true"]:focus { padding: 1px 5px; }
QLineEdit:disabled { color: %4; background: %5; border-color: %6; }
)")
        .arg(css(tamberBlue), css(tamberNavy), css(tamberNavyEdge), css(white, f), css(tamberNavy, f),
             css(tamberNavyEdge, f));
}

QString tamberControls() {
    const QString blue = css(tamberBlue), navy = css(tamberNavy), edge = css(tamberNavyEdge);
    const auto dim = [](const QColor& c, double o) { return css(c, o); };
    const double b = disabledOpacity;
    const QColor white(255, 255, 255);
    // `.QPushButton` leaves our own painted buttons (NavyButton, NavyMenu) alone.
    return QStringLiteral(R"(
.QPushButton { color: white; background: %2; border: 1px solid %3; border-radius: 6px;
  padding: 0px 11px; min-height: 22px; font-size: %8px; font-weight: 600; }
.QPushButton[compact="true"] { padding: 0px 8px; min-height: 18px; font-size: %9px; }
.QPushButton:focus { border: 2px solid white; padding: 0px 10px; }
.QPushButton[compact="true"]:focus { padding: 0px 7px; }
.QPushButton:pressed { background: %1; border-color: %1; }
.QPushButton:disabled { color: %4; background: %5; border-color: %6; }
QCheckBox { color: white; spacing: 6px; }
QCheckBox:disabled { color: %4; }
QCheckBox::indicator { width: 13px; height: 13px; border: 1px solid %3; border-radius: 4px; background: %2; }
QCheckBox::indicator:checked { background: %1; border-color: %1; image: url(:/tamber/controls/checkbox-mark.svg); }
QCheckBox::indicator:disabled { background: %5; border-color: %6; }
QCheckBox::indicator:focus { border: 2px solid white; width: 11px; height: 11px; }
QCheckBox::indicator:checked:disabled { background: %7; border-color: %7;
  image: url(:/tamber/controls/checkbox-mark-disabled.svg); }
%10QToolButton:focus { border: 1px solid white; border-radius: 3px; }
)")
        .arg(blue, navy, edge, dim(white, b), dim(tamberNavy, b), dim(tamberNavyEdge, b), dim(tamberBlue, b))
        .arg(QString::number(scaledPixels(12)), QString::number(scaledPixels(11)), tamberFields());
}

void installTheme(QApplication& app, const QString& family, Controls controls) {
    // The application takes ownership of the style.
    app.setStyle(new FusionStyle);
    app.setPalette(tamberPalette());
    QFont font(family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : family);
    font.setPixelSize(scaledPixels(13));
    app.setFont(font);
    if (controls == Controls::now) installControls(app);
    installViewportAccessibility();
}

// Replaces the application's whole style sheet, so rules set there by other means are lost.
void installControls(QApplication& app) { app.setStyleSheet(tamberControls()); }

void setCompact(QWidget* control, bool compact) {
    control->setProperty("compact", compact);
    // A style sheet doesn't follow property changes by itself; unpolishing and polishing makes it
    // match the [compact="true"] selectors again. The property has to be set first.
    control->style()->unpolish(control);
    control->style()->polish(control);
    control->update();
}

} // namespace tamber::ui
