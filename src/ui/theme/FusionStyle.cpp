#include "ui/theme/FusionStyle.h"

#include "ui/theme/LazyIcon.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <memory>
#include <vector>

namespace tamber::ui {

namespace {

// The same pictures Fusion shows, at each size it has them in.
QIcon pngIcon(const QString& stem, const std::vector<int>& sizes) {
    QIcon icon;
    for (int size : sizes) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(stem).arg(size),
                            "png");
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (!picture.isNull()) icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

bool rightToLeft(const QStyleOption* option, const QWidget* widget) {
    if (option) return option->direction == Qt::RightToLeft;
    if (widget) return widget->layoutDirection() == Qt::RightToLeft;
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

} // namespace

FusionStyle::FusionStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QIcon FusionStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    QString stem;
    std::vector<int> sizes;
    if (icon == SP_ToolBarHorizontalExtensionButton) {
        stem = rightToLeft(option, widget) ? QStringLiteral("toolbar-ext-h-rtl") : QStringLiteral("toolbar-ext-h");
        sizes = {8, 16, 32};
    } else if (icon == SP_ToolBarVerticalExtensionButton) {
        stem = QStringLiteral("toolbar-ext-v");
        sizes = {5, 10, 20};
    } else {
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    // Read when the arrow first shows: the first picture read in the program looks up every
    // picture plugin's description, and the menu bar makes its arrow as the main window is built.
    return lazyIcon([icon, stem, sizes] {
        const QIcon own = pngIcon(stem, sizes);
        // Should Qt ever rename its pictures, its own icon still shows.
        return own.isNull() ? std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")))->standardIcon(icon)
                            : own;
    });
}

} // namespace tamber::ui
