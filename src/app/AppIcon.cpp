#include "app/AppIcon.h"

#include "ui/theme/LazyIcon.h"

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

} // namespace

QIcon appIconAhead() {
    std::shared_future<std::vector<QImage>> pictures = std::async(std::launch::async, drawn).share();
    return ui::lazyIcon([pictures] {
        QIcon icon;
        for (const QImage& picture : pictures.get()) icon.addPixmap(QPixmap::fromImage(picture));
        return icon;
    });
}

} // namespace tamber::Entry
