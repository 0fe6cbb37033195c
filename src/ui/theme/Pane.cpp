/*
 * Builds a titled panel: a header row with the title and an optional accessory, and the content
 * below it filling what is left. The pane paints the background and the header's black itself,
 * beneath its children, while a separate transparent child draws the outline on top. That child
 * belongs to no layout, so the pane has to size it and keep it in front.
 */
#include "ui/theme/Pane.h"

#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/theme/ElidedLabel.h"
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tamber::ui {

namespace {

constexpr double radius = 8;

QPainterPath outlinePath(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return path;
}

// Drawn above the content, so the outline stays whole whatever the content paints.
class Outline : public QWidget {
public:
    explicit Outline(QWidget* parent) : QWidget(parent) {
        // It covers the whole pane and would otherwise take the clicks meant for the content.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(tamberEdge, 1));
        p.drawPath(outlinePath(rect()));
    }
};

} // namespace

Pane::Pane(const QString& title, QWidget* content, QWidget* accessory, QWidget* parent)
    : QWidget(parent), header_(new QWidget(this)), title_(new ElidedLabel(QString(), header_)), content_(content),
      outline_(new Outline(this)) {
    // At least the design's height; taller only when an accessory needs more lines in a narrow pane.
    header_->setMinimumHeight(headerHeight);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    title_->setFont(themeFont(14, QFont::ExtraBold, 1.4));
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(255, 255, 255, 230));
    title_->setPalette(titlePalette);
    row->addWidget(title_);
    row->addStretch(1);
    row->addSpacing(4);
    // The layouts make the accessory and the content children of the header and the pane, which
    // then delete them.
    if (accessory) row->addWidget(accessory);
    setTitle(title);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    // Without content an empty widget takes the stretch, so the header stays at the top.
    if (!content_) content_ = new QWidget(this);
    column->addWidget(content_, 1);
    // The content joined the pane after the outline was made and so lies above it until this.
    outline_->raise();
}

void Pane::setTitle(const QString& title) {
    // Capitals are for the eye only; assistive tools get the title as written.
    title_->setText(title.toUpper());
    setAccessibleName(title);
}

void Pane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Rounds the corners of both fills along the same path the outline follows.
    p.setClipPath(outlinePath(rect()));
    p.fillRect(rect(), tamberPanel);
    p.fillRect(header_->geometry(), Qt::black);
}

void Pane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    outline_->setGeometry(rect());
    outline_->raise();
}

} // namespace tamber::ui
