#include "app/AppIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <future>
#include <vector>

namespace tamber::Entry {

namespace {

// Drawing the SVG four times when the main window is made (Qt sends the window system every size
// of a scalable icon) and once more for the start screen held back its first paint.
std::vector<QImage> drawn() {
    QSvgRenderer renderer(QStringLiteral(":/tamber/app/tamber.svg"));
    std::vector<QImage> pictures;
    for (int side : {16, 32, 64, 128}) {
        // As Qt's SVG icon draws it: the drawing fitted to the size on a clear picture.
        QImage picture(renderer.defaultSize().scaled(side, side, Qt::KeepAspectRatio),
                       QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        renderer.render(&painter);
        painter.end();
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// Answers as an icon made of the drawn pictures, once they are drawn.
class AheadEngine : public QIconEngine {
public:
    explicit AheadEngine(std::shared_future<std::vector<QImage>> pictures) : pictures_(std::move(pictures)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // Sizes come in device pixels: the icon asking has already scaled them.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new AheadEngine(pictures_); }

private:
    const QIcon& icon() {
        if (icon_.isNull())
            for (const QImage& picture : pictures_.get()) icon_.addPixmap(QPixmap::fromImage(picture));
        return icon_;
    }

    std::shared_future<std::vector<QImage>> pictures_;
    QIcon icon_;
};

} // namespace

QIcon appIconAhead() { return QIcon(new AheadEngine(std::async(std::launch::async, drawn).share())); }

} // namespace tamber::Entry
