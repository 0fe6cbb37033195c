/*
 * Builds a card from child labels and buttons under a picture that it paints itself. The
 * constructor makes the children, fills them through update() and then asks for the thumbnail,
 * which arrives later by way of the model's poster and triggers a repaint. Later calls of update()
 * refresh the texts and actions but keep the picture and the number, so a card serves one media
 * item at one position.
 */
#include "ui/timeline/PlaylistCard.h"

#include "editor/AppModel.h"
#include "model/FormatTime.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamber::ui {

namespace {

QToolButton* symbolButton(const QString& symbol, const QString& help, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(symbolIcon(symbol));
    button->setIconSize(QSize(10, 10));
    button->setAutoRaise(true);
    button->setToolTip(help);
    // The button shows only an icon, so the help text is also its name for assistive tools.
    button->setAccessibleName(help);
    // Reachable with the Tab key, while a mouse click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

PlaylistCard::PlaylistCard(AppModel& model, const MediaItem& item, int number, Action moveLeft, Action moveRight,
                           Action remove, QWidget* parent)
    : QWidget(parent), model_(model), item_(item), number_(number) {
    setFixedWidth(width);
    setAccessibleName(QString::number(number) + QStringLiteral(". ") + QString::fromStdString(item.name));
    auto* column = new QVBoxLayout(this);
    // The top margin keeps the layout clear of the 72 pixels that paintEvent fills with the
    // picture.
    column->setContentsMargins(0, pictureHeight + 3, 0, 0);
    column->setSpacing(3);
    name_ = new QLabel(this);
    name_->setFont(themeFont(11, QFont::DemiBold));
    name_->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(name_);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    time_ = new QLabel(this);
    QFont digits = themeFont(10);
    digits.setStyleHint(QFont::Monospace);
    time_->setFont(digits);
    time_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    row->addWidget(time_);
    row->addStretch(1);
    earlier_ = symbolButton(QStringLiteral("chevron.left"), QStringLiteral("Play earlier"), this);
    later_ = symbolButton(QStringLiteral("chevron.right"), QStringLiteral("Play later"), this);
    remove_ = symbolButton(QStringLiteral("xmark"),
                           QStringLiteral("Take out of the playlist (the Media stays in the Project)"), this);
    for (QToolButton* b : {earlier_, later_, remove_}) row->addWidget(b);
    column->addLayout(row);
    connect(earlier_, &QToolButton::clicked, this, [this] {
        // Calls a copy: the action may lead to update(), which replaces the member, or to the end
        // of the card, and the function must outlive its own call. The other two buttons do the
        // same.
        if (auto action = moveLeft_) action();
    });
    connect(later_, &QToolButton::clicked, this, [this] {
        if (auto action = moveRight_) action();
    });
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (auto action = takeOutAction_) action();
    });
    // Comes after the labels and buttons are made, because it writes to them.
    update(item, std::move(moveLeft), std::move(moveRight), std::move(remove));

    // The picture, made on the shared grab pool; the card keeps it while it stands.
    ticket_ = mediaThumbnailLater(item, 200, [post = model.poster(), card = QPointer<PlaylistCard>(this)](const QImage& picture) {
        post([card, picture] {
            // The card may be gone by the time the posted step runs; the guarded pointer is then
            // null and the picture is dropped.
            if (!card) return;
            card->thumb_ = picture;
            card->QWidget::update();
        });
    });
}

// Gives up the ticket before any member is destroyed.
PlaylistCard::~PlaylistCard() { ticket_.reset(); }

void PlaylistCard::update(const MediaItem& item, Action moveLeft, Action moveRight, Action remove) {
    item_ = item;
    name_->setText(QString::fromStdString(item.name));
    time_->setText(QString::fromStdString(formatTime(item.duration())));
    setActions(std::move(moveLeft), std::move(moveRight), std::move(remove));
    // Qualified because the card's own update() hides the one that asks for a repaint.
    QWidget::update();
}

void PlaylistCard::setActions(Action moveLeft, Action moveRight, Action remove) {
    moveLeft_ = std::move(moveLeft);
    moveRight_ = std::move(moveRight);
    takeOutAction_ = std::move(remove);
    // Reads the members, as the parameters have been moved from. The remove button stays enabled;
    // without an action its click does nothing.
    earlier_->setEnabled(bool(moveLeft_));
    later_->setEnabled(bool(moveRight_));
}

void PlaylistCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // `width` is the card's constant here, which hides QWidget::width().
    const QRectF area(0, 0, width, pictureHeight);
    QPainterPath clip;
    clip.addRoundedRect(area, 4, 4);
    p.fillPath(clip, Qt::black);
    if (!thumb_.isNull()) {
        p.save();
        p.setClipPath(clip);
        // The larger ratio fills the area and the clip cuts the excess: a 200 × 200 picture scales
        // by 0.64 to 128 × 128, losing 28 pixels at the top and 28 at the bottom.
        const double scale = std::max(area.width() / thumb_.width(), area.height() / thumb_.height());
        const QSizeF drawn(thumb_.width() * scale, thumb_.height() * scale);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(area.center().x() - drawn.width() / 2, area.center().y() - drawn.height() / 2, drawn.width(),
                           drawn.height()),
                    thumb_);
        p.restore();
    }
    QFont font = themeFont(12, QFont::Black);
    const QString text = QString::number(number_);
    // The badge grows with its number, leaving 4 pixels on each side of the digits.
    const double w = QFontMetricsF(font).horizontalAdvance(text) + 8;
    const QRectF badge(3, 3, w, 17);
    p.setPen(Qt::NoPen);
    p.setBrush(systemYellow);
    p.drawRoundedRect(badge, 3, 3);
    p.setPen(Qt::black);
    p.setFont(font);
    p.drawText(badge, Qt::AlignCenter, text);
}

} // namespace tamber::ui
