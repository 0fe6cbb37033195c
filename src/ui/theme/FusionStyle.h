#pragma once
// Fusion, with its tool bar extension arrows read as the PNG pictures they are, when they first
// show. Fusion loads them through a reader that asks every picture plugin whether it can read
// them, which loads all of them (TIFF, WebP, MNG and the libraries behind them); the menu bar
// makes its arrow as the main window is built, so that loading held back the start screen's
// first paint.
#include <QProxyStyle>

namespace tamber::ui {

class FusionStyle : public QProxyStyle {
public:
    FusionStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace tamber::ui
