/*
 * Wraps a function that makes an icon in an engine that calls it on first use. The engine's
 * methods that need the picture go through icon(), which runs the function once and hands over to
 * the finished icon from then on. Clones hold the same shared record, so whichever copy is used
 * first makes the icon for them all.
 */
#include "ui/theme/LazyIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <utility>

namespace tamber::ui {

namespace {

struct Made {
    std::function<QIcon()> make;
    QIcon icon;
};

class LazyEngine : public QIconEngine {
public:
    explicit LazyEngine(std::shared_ptr<Made> made) : made_(std::move(made)) {}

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
    // Answers without making the icon, so asking whether there is one costs nothing.
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new LazyEngine(made_); }

private:
    const QIcon& icon() {
        // The function is taken out before it is called, so it can't run twice and its captures
        // are freed afterwards.
        if (made_->make) std::exchange(made_->make, nullptr)().swap(made_->icon);
        return made_->icon;
    }

    std::shared_ptr<Made> made_;
};

} // namespace

QIcon lazyIcon(std::function<QIcon()> make) {
    return QIcon(new LazyEngine(std::make_shared<Made>(Made{std::move(make), {}})));
}

} // namespace tamber::ui
