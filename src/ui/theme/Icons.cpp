#include "ui/theme/Icons.h"

#include <QDebug>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <memory>

namespace tamber::ui {

namespace {

// Each name is drawn by icons/NAME.svg: white strokes and fills on a 16-pixel grid, black where
// a mark is cut out of a filled shape.
constexpr std::array symbols = {
    "4k.tv",
    "align.horizontal.center",
    "align.horizontal.left",
    "align.horizontal.right",
    "align.vertical.bottom",
    "align.vertical.center",
    "align.vertical.top",
    "arrow.down",
    "arrow.left.and.right.square",
    "arrow.right.circle",
    "arrow.right",
    "arrow.triangle.2.circlepath",
    "arrow.up.and.down.square",
    "arrow.up",
    "arrow.uturn.backward",
    "backward.end.fill",
    "bell.fill",
    "captions.bubble",
    "checkmark.circle.fill",
    "checkmark.seal.fill",
    "checkmark",
    "chevron.down",
    "chevron.left",
    "chevron.right",
    "chevron.up.chevron.down",
    "chevron.up",
    "clock",
    "clock.arrow.circlepath",
    "distribute.horizontal.center",
    "distribute.vertical.center",
    "eject",
    "exclamationmark.triangle.fill",
    "externaldrive.badge.exclamationmark",
    "film",
    "film.stack",
    "flame.fill",
    "folder",
    "forward.end.fill",
    "hand.tap",
    "info.circle.fill",
    "lightbulb.fill",
    "line.3.horizontal",
    "list.bullet.rectangle",
    "list.bullet",
    "list.number",
    "lock.fill",
    "lock.open",
    "lock",
    "opticaldisc.fill",
    "opticaldisc",
    "paintbrush",
    "pause.fill",
    "photo.stack",
    "photo",
    "pin.fill",
    "play.fill",
    "play.rectangle.on.rectangle",
    "play.rectangle",
    "play.tv",
    "plus.square.on.square",
    "plus",
    "point.3.connected.trianglepath.dotted",
    "rectangle.center.inset.filled",
    "rectangle.dashed",
    "rectangle.grid.2x2",
    "sparkles.tv",
    "speaker.wave.2",
    "square.3.layers.3d",
    "square.and.arrow.down.fill",
    "square.and.arrow.down",
    "square.fill",
    "square.on.square",
    "square.stack.3d.down.right",
    "star.fill",
    "stop.fill",
    "text.aligncenter",
    "text.alignleft",
    "text.alignright",
    "text.badge.plus",
    "text.bubble",
    "textformat",
    "trash",
    "tray.and.arrow.down",
    "xmark.circle",
    "xmark.octagon.fill",
    "xmark",
};

QString resourceOf(const QString& name) { return QStringLiteral(":/tamber/icons/%1.svg").arg(name); }

// Renderers are made once per name, on the GUI thread that draws them.
QSvgRenderer* renderer(const QString& name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> made;
    auto& slot = made[name];
    if (!slot) slot = std::make_shared<QSvgRenderer>(resourceOf(name));
    return slot.get();
}

QImage crossedBox(int pixels, const QColor& tint) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(tint, 1));
    const QRectF box(0.5, 0.5, pixels - 1, pixels - 1);
    p.drawRect(box);
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
    return image;
}

} // namespace

QStringList symbolNames() {
    QStringList names;
    for (const char* name : symbols) names.append(QString::fromLatin1(name));
    names.sort();
    return names;
}

bool hasSymbol(const QString& name) {
    return std::any_of(symbols.begin(), symbols.end(), [&](const char* s) { return name == QLatin1String(s); });
}

QImage symbolImage(const QString& name, int pixels, const QColor& tint) {
    if (!hasSymbol(name)) {
        qWarning().noquote() << "no icon named" << name;
        return crossedBox(pixels, tint);
    }
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        renderer(name)->render(&p, QRectF(0, 0, pixels, pixels));
    }
    // Multiplying by the tint keeps the drawing's own alpha and its cut-outs.
    const int tr = tint.red(), tg = tint.green(), tb = tint.blue(), ta = tint.alpha();
    for (int y = 0; y < pixels; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            const QRgb c = row[x];
            row[x] = qRgba(qRed(c) * tr / 255 * ta / 255, qGreen(c) * tg / 255 * ta / 255,
                           qBlue(c) * tb / 255 * ta / 255, qAlpha(c) * ta / 255);
        }
    }
    return image;
}

void paintSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& tint) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int pixels = std::max(1, int(std::lround(std::max(rect.width(), rect.height()) * ratio)));
    QImage image = symbolImage(name, pixels, tint);
    image.setDevicePixelRatio(ratio);
    const QSizeF drawn(pixels / ratio, pixels / ratio);
    painter.drawImage(QRectF(rect.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image);
}

QIcon symbolIcon(const QString& name, const QColor& tint) {
    QIcon icon;
    for (int pixels : {16, 32, 64}) icon.addPixmap(QPixmap::fromImage(symbolImage(name, pixels, tint)));
    return icon;
}

} // namespace tamber::ui
