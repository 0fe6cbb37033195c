#include "ui/theme/FusionStyle.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <initializer_list>

namespace tamber::ui {

namespace {

// The same pictures Fusion shows, at each size it has them in.
QIcon pngIcon(const QString& stem, std::initializer_list<int> sizes) {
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
    QIcon own;
    if (icon == SP_ToolBarHorizontalExtensionButton)
        own = pngIcon(rightToLeft(option, widget) ? QStringLiteral("toolbar-ext-h-rtl") : QStringLiteral("toolbar-ext-h"),
                      {8, 16, 32});
    else if (icon == SP_ToolBarVerticalExtensionButton) own = pngIcon(QStringLiteral("toolbar-ext-v"), {5, 10, 20});
    // Should Qt ever rename its pictures, its own icon still shows.
    return own.isNull() ? QProxyStyle::standardIcon(icon, option, widget) : own;
}

} // namespace tamber::ui
