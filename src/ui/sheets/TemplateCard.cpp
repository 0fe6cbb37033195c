#include "ui/sheets/TemplateCard.h"

#include "ui/theme/Colors.h"
#include "ui/theme/FocusMark.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tamber::ui {

namespace {

constexpr int nameHeight = 16;
constexpr int gap = 4;

// A card reads as a button that is selected while its look is the chosen one.
class CardAccessible : public QAccessibleWidget {
public:
    explicit CardAccessible(TemplateCard* card) : QAccessibleWidget(card, QAccessible::PushButton) {}
    TemplateCard* card() const { return static_cast<TemplateCard*>(widget()); }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = card()->isChosen();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) card()->click();
    }
};

QAccessibleInterface* cardFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("tamber::ui::TemplateCard") && object && object->isWidgetType())
        return new CardAccessible(static_cast<TemplateCard*>(object));
    return nullptr;
}

} // namespace

TemplateCard::TemplateCard(std::optional<std::string> key, const QString& name, QWidget* parent)
    : QAbstractButton(parent), key_(std::move(key)), name_(name) {
    static const bool installed = [] {
        QAccessible::installFactory(cardFactory);
        return true;
    }();
    (void)installed;
    setCheckable(true);
    setAccessibleName(name + QStringLiteral(" template"));
    setFont(themeFont(11));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(10);
    if (key_) {
        spin_ = new QTimer(this);
        spin_->setInterval(80);
        connect(spin_, &QTimer::timeout, this, [this] {
            turn_ = (turn_ + 1) % 12;
            update(pictureRect().toAlignedRect());
        });
        spin_->start();
    }
}

void TemplateCard::setImage(const QImage& image) {
    image_ = image;
    if (spin_ && !image_.isNull()) spin_->stop();
    update();
}

void TemplateCard::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void TemplateCard::setChosen(bool chosen) {
    if (chosen == isChecked()) return;
    setChecked(chosen);
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QRectF TemplateCard::pictureRect() const { return QRectF(1.5, 1.5, width() - 3, (width() - 3) * 9.0 / 16.0); }

QSize TemplateCard::sizeHint() const { return QSize(136, heightForWidth(136)); }

int TemplateCard::heightForWidth(int w) const { return int(std::ceil((w - 3) * 9.0 / 16.0)) + 3 + gap + nameHeight; }

void TemplateCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = pictureRect();
    QPainterPath shape;
    shape.addRoundedRect(area, 5, 5);
    p.save();
    p.setClipPath(shape);
    if (!image_.isNull()) {
        p.drawImage(area, image_);
    } else if (key_) {
        p.fillRect(area, Qt::black);
        // The spinner: twelve spokes, the lit one turning.
        const QPointF centre = area.center();
        for (int i = 0; i < 12; ++i) {
            p.save();
            p.translate(centre);
            p.rotate(i * 30);
            QColor spoke(255, 255, 255, i == turn_ ? 220 : 70);
            p.setPen(QPen(spoke, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -5), QPointF(0, -9));
            p.restore();
        }
    } else {
        p.fillRect(area, colour_);
        const double s = 22;
        paintSymbol(p, QStringLiteral("paintbrush"), QRectF(area.center() - QPointF(s / 2, s / 2), QSizeF(s, s)),
                    QColor(255, 255, 255, 178));
    }
    p.restore();
    if (isChecked()) p.setPen(QPen(tamberBlue, 3));
    else p.setPen(QPen(QColor(255, 255, 255, 38), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    paintFocusMark(p, *this, area.adjusted(3, 3, -3, -3), 4);

    QFont f = themeFont(11, isChecked() ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(isChecked() ? QColor(Qt::white) : secondaryText);
    const QRectF nameBox(0, area.bottom() + 1.5 + gap, width(), nameHeight);
    p.drawText(nameBox, Qt::AlignHCenter | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(name_, Qt::ElideRight, width()));
}

} // namespace tamber::ui
