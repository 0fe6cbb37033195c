/*
 * Draws an inspector section whose header opens and closes the content under it, and keeps the
 * closed ones as a list in the settings. That stored list is the state; a section itself remembers
 * only what it last showed. A click writes a new list through ClosedSections, whose changed signal
 * makes every section, the clicked one included, read the list again and show or hide its content.
 * Sections with the same key thus follow each other without knowing of one another.
 */
#include "ui/theme/ClosableSection.h"

#include "editor/StoredSettings.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/ThemeLogic.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace tamber::ui {

namespace {

constexpr double chevronSize = 10, gap = 6, sidePadding = 10, verticalPadding = 6;

// Tells every section when the stored list changes, so sections sharing a key move together.
class ClosedSections : public QObject {
    Q_OBJECT
public:
    static ClosedSections& shared() {
        static ClosedSections one;
        return one;
    }
    QString read() const { return StoredSettings::open().value(InspectorSection::settingKey, QString()).toString(); }
    void write(const QString& list) {
        QSettings s = StoredSettings::open();
        s.setValue(InspectorSection::settingKey, list);
        s.sync();  // another window or the next launch reads the file
        // Comes after the write, since the slots read the stored list again at once.
        emit changed();
    }

signals:
    void changed();
};

} // namespace

InspectorSectionHeader::InspectorSectionHeader(QWidget* parent) : QAbstractButton(parent) {
    setFont(themeFont(13, QFont::ExtraBold, 1));
    // The header takes the focus from the Tab key and not from a click, so the focus frame marks
    // keyboard use.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void InspectorSectionHeader::setChevronAngle(double degrees) {
    angle_ = degrees;
    update();
}

QSize InspectorSectionHeader::sizeHint() const {
    const QFontMetricsF m(font());
    // Measured in capitals, as it is painted. The fixed part is 36 pixels: 20 of padding, 10 of
    // chevron and 6 of gap.
    const double w = 2 * sidePadding + chevronSize + gap + m.horizontalAdvance(text().toUpper());
    return QSize(int(std::ceil(w)), int(std::ceil(2 * verticalPadding + std::max(m.height(), chevronSize))));
}

void InspectorSectionHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    const QRectF chevron(sidePadding, (height() - chevronSize) / 2.0, chevronSize, chevronSize);
    p.save();
    // Rotation turns about the origin, so the origin moves to the chevron's middle and the symbol
    // is drawn around it. restore() then puts the text back in the widget's own coordinates.
    p.translate(chevron.center());
    p.rotate(angle_);
    paintSymbol(p, QStringLiteral("chevron.right"), QRectF(-chevronSize / 2, -chevronSize / 2, chevronSize, chevronSize),
                tamberBlue);
    p.restore();
    p.setPen(tamberBlue);
    p.setFont(font());
    const double x = chevron.right() + gap;
    p.drawText(QRectF(x, 0, width() - x - sidePadding, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               text().toUpper());
    if (hasFocus()) {
        p.setPen(QPen(tamberBlue, 1));
        // Half a pixel in, the one-pixel line falls on whole pixels along the edge.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

InspectorSection::InspectorSection(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent), header_(new InspectorSectionHeader(this)), content_(content ? content : new QWidget(this)),
      turn_(new QVariantAnimation(this)) {
    auto* column = new QVBoxLayout(this);
    // The header spans the inspector; the content keeps the inspector's 10-pixel inset.
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    auto* inset = new QVBoxLayout;
    inset->setContentsMargins(10, 6, 10, 0);
    // Measured at the section's width, never at a wider least width of its own: a wrapped row's
    // height is only right for the width it is laid out at.
    content_->setMinimumWidth(1);
    inset->addWidget(content_);
    column->addLayout(inset);

    turn_->setDuration(150);
    turn_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(turn_, &QVariantAnimation::valueChanged, header_,
            [this](const QVariant& angle) { header_->setChevronAngle(angle.toDouble()); });
    connect(header_, &QAbstractButton::clicked, this, &InspectorSection::toggle);
    // Naming the section as context ends the connection when it is destroyed; the shared object
    // lives until the program ends.
    connect(&ClosedSections::shared(), &ClosedSections::changed, this, [this] { refresh(true); });
    setTitle(title);
    refresh(false);
}

// The title decides the key, so a new title can change the state; it is shown at once, with no
// turn.
void InspectorSection::setTitle(const QString& title) {
    title_ = title;
    header_->setText(title);
    header_->setAccessibleName(title);
    header_->updateGeometry();
    refresh(false);
}

QString InspectorSection::key() const { return sectionKey(title_); }

bool InspectorSection::isClosed() const { return sectionClosed(closedList(), key()); }

QString InspectorSection::closedList() { return ClosedSections::shared().read(); }

void InspectorSection::toggle() { ClosedSections::shared().write(toggledSections(closedList(), key())); }

void InspectorSection::refresh(bool animated) {
    const bool closed = isClosed();
    const double angle = closed ? 0 : 90;
    header_->setToolTip(closed ? QStringLiteral("Show this section") : QStringLiteral("Hide this section"));
    // The content appears or vanishes at once; only the chevron is animated.
    content_->setVisible(!closed);
    if (closed == shownClosed_ && animated) return;  // a change to another section's key
    shownClosed_ = closed;
    if (!animated) {
        turn_->stop();
        header_->setChevronAngle(angle);
        return;
    }
    // A quarter turn: opening runs from 0 to 90 degrees, from pointing right to pointing down, and
    // closing runs back.
    turn_->stop();
    turn_->setStartValue(closed ? 90.0 : 0.0);
    turn_->setEndValue(angle);
    turn_->start();
}

} // namespace tamber::ui

#include "ClosableSection.moc"
