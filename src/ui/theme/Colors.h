#pragma once
// The theme's named colours, shared by every view and by the tests that probe them. The four
// coloured ones are sRGB components, the greys sRGB white levels; all are opaque.
#include <QColor>

namespace tamber::ui {

inline const QColor tamberBlue = QColor::fromRgbF(0.184f, 0.435f, 0.929f);
inline const QColor tamberRed = QColor::fromRgbF(216 / 255.0f, 57 / 255.0f, 43 / 255.0f);
inline const QColor tamberNavy = QColor::fromRgbF(0.08f, 0.13f, 0.25f);
inline const QColor tamberNavyEdge = QColor::fromRgbF(0.17f, 0.26f, 0.48f);
inline const QColor tamberPanel = QColor::fromRgbF(0.13f, 0.13f, 0.13f);
inline const QColor tamberEdge = QColor::fromRgbF(0.28f, 0.28f, 0.28f);
inline const QColor tamberWindow = QColor::fromRgbF(0.08f, 0.08f, 0.08f);
inline const QColor tamberTopBar = QColor::fromRgbF(0.03f, 0.03f, 0.03f);
inline const QColor tamberTitleBar = QColor::fromRgbF(0.17f, 0.17f, 0.17f);

// The dark system colours that status texts and badges use (ready, attention, caution).
inline const QColor systemGreen = QColor(48, 209, 88);
inline const QColor systemOrange = QColor(255, 159, 10);
inline const QColor systemYellow = QColor(255, 214, 10);

// Secondary text: labels beside values, hints.
inline const QColor secondaryText = QColor(255, 255, 255, 140);

// Disabled buttons, check boxes and sliders are drawn at this opacity; disabled fields at their own.
inline constexpr double disabledOpacity = 0.4;
inline constexpr double disabledFieldOpacity = 0.5;

} // namespace tamber::ui
