/*
 * Draws a small colour swatch as a button and opens a colour dialog that does not block the
 * window. Colours travel two ways: the owner pushes the stored one in through setColour, and each
 * one picked in the dialog goes out through set_. Both paths update colour_, which paintEvent
 * draws.
 */
#include "ui/details/ColourWell.h"

#include "render/MenuRenderer.h"
#include "ui/theme/Colors.h"
#include "ui/theme/ThemeLogic.h"

#include <QColorDialog>
#include <QPainter>

namespace tamber::ui {

ColourWell::ColourWell(const QString& label, bool opacity, Set set, QWidget* parent)
    : QPushButton(parent), label_(label), opacity_(opacity), set_(std::move(set)) {
    setAccessibleName(label);
    setToolTip(label);
    setFixedSize(44, 22);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &ColourWell::open);
}

ColourWell::~ColourWell() {
    // The dialog's parent is the window, not the well, so it would outlive the well if it were not
    // removed here.
    if (dialog_) dialog_->deleteLater();
}

void ColourWell::setColour(const RGBA& colour) {
    const QColor shown = qColour(colour);
    if (shown == colour_) return;
    colour_ = shown;
    update();
    // An active dialog is the one the user is choosing in, so it is left alone. Otherwise it
    // follows, with signals blocked so that the stored colour is not handed back to set_ as a new
    // pick.
    if (dialog_ && !dialog_->isActiveWindow()) {
        const QSignalBlocker block(dialog_);
        dialog_->setCurrentColor(colour_);
    }
}

void ColourWell::open() {
    if (!dialog_) {
        dialog_ = new QColorDialog(colour_, window());
        // Closing destroys the dialog; the QPointer then reads null and the next open builds a new
        // one.
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
        dialog_->setWindowTitle(label_);
        dialog_->setOption(QColorDialog::ShowAlphaChannel, opacity_);
        dialog_->setOption(QColorDialog::NoButtons, true);
        dialog_->setModal(false);
        connect(dialog_, &QColorDialog::currentColorChanged, this, [this](const QColor& c) {
            if (!c.isValid()) return;
            QColor picked = c;
            if (!opacity_) picked.setAlphaF(1);
            colour_ = picked;
            update();
            if (set_) set_(rgba(picked));
        });
    }
    dialog_->show();
    dialog_->raise();
}

void ColourWell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(hasFocus() ? tamberBlue : tamberEdge, 1));
    p.setBrush(tamberNavy);
    p.drawRoundedRect(box, 4, 4);
    const QRectF swatch = box.adjusted(3, 3, -3, -3);
    p.setPen(Qt::NoPen);
    if (colour_.alphaF() < 1) {
        // A chequer under a see-through colour.
        p.setBrush(Qt::white);
        p.drawRect(swatch);
        p.setBrush(QColor(200, 200, 200));
        // Odd columns start 6 pixels lower, which makes the chequer: x = 0 gives y = 0, 12 and x =
        // 6 gives y = 6.
        for (int x = 0; x < swatch.width(); x += 6)
            for (int y = (x / 6) % 2 * 6; y < swatch.height(); y += 12)
                p.drawRect(QRectF(swatch.x() + x, swatch.y() + y, 6, 6).intersected(swatch));
    }
    p.setBrush(colour_);
    p.drawRoundedRect(swatch, 2, 2);
}

} // namespace tamber::ui
