#include "ui/theme/Icons.h"

#include <QCache>
#include <QCoreApplication>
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

// One symbol drawn afresh: the SVG rendered at that size, then multiplied by the tint, which
// keeps the drawing's own alpha and its cut-outs.
QImage drawSymbol(const QString& name, int pixels, const QColor& tint) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        renderer(name)->render(&p, QRectF(0, 0, pixels, pixels));
    }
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

struct Drawn {
    QString name;
    int pixels;
    QRgb tint;
    bool operator==(const Drawn&) const = default;
};

size_t qHash(const Drawn& key, size_t seed = 0) { return qHashMulti(seed, key.name, key.pixels, key.tint); }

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
    // Bars and rows paint their symbols on every repaint: each is drawn once per size and tint
    // and handed out shared from then on. The cost is counted in kilobytes.
    static QCache<Drawn, QImage> drawn(4096);
    const Drawn key{name, pixels, tint.rgba()};
    if (const QImage* image = drawn.object(key)) return *image;
    auto* image = new QImage(drawSymbol(name, pixels, tint));
    const QImage shared = *image;
    drawn.insert(key, image, std::max<qsizetype>(1, image->sizeInBytes() / 1024));
    return shared;
}

void paintSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& tint) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int pixels = std::max(1, int(std::lround(std::max(rect.width(), rect.height()) * ratio)));
    // Drawn into a rectangle of exactly its device pixels, so the shared image needs no ratio of
    // its own (setting one would copy it).
    const QSizeF drawn(pixels / ratio, pixels / ratio);
    painter.drawImage(QRectF(rect.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn),
                      symbolImage(name, pixels, tint));
}

QIcon symbolIcon(const QString& name, const QColor& tint) {
    if (!hasSymbol(name)) return QIcon(QPixmap::fromImage(symbolImage(name, 16, tint)));
    // Buttons that change state ask for their icon again on each change: made once, then shared.
    // Pixmaps must go before the application does, so the icons go with it.
    static QHash<QPair<QString, QRgb>, QIcon>* made = nullptr;
    if (!made) {
        made = new QHash<QPair<QString, QRgb>, QIcon>;
        qAddPostRoutine([] {
            delete made;
            made = nullptr;
        });
    }
    QIcon& icon = (*made)[{name, tint.rgba()}];
    if (!icon.isNull()) return icon;
    for (int pixels : {16, 32, 64}) icon.addPixmap(QPixmap::fromImage(symbolImage(name, pixels, tint)));
    return icon;
}

} // namespace tamber::ui
