/*
 * Fits a picture and an optional meter column beside it into the widget. The constructor, both
 * setters and every resize end in place(), which works everything out again from the stored
 * aspect, the flag and the current size.
 */
#include "ui/viewer/WithMeters.h"

#include "ui/viewer/MeterLogic.h"

#include <cmath>

namespace tamber::ui {

WithMeters::WithMeters(QSizeF aspect, bool showMeters, QWidget* content, QWidget* meter, QWidget* parent)
    : QWidget(parent), aspect_(aspect), showMeters_(showMeters && meter), content_(content), meter_(meter) {
    content->setParent(this);
    if (meter) meter->setParent(this);
    place();
}

void WithMeters::setAspect(QSizeF aspect) {
    aspect_ = aspect;
    place();
}

void WithMeters::setShowMeters(bool shown) {
    // Stays false without a meter, so no column is reserved for a widget that isn't there.
    showMeters_ = shown && meter_;
    place();
}

void WithMeters::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void WithMeters::place() {
    const auto layout = MeterLogic::layout(aspect_, showMeters_, QSizeF(size()));
    const int w = int(std::lround(layout.picture.width()));
    const int h = int(std::lround(layout.picture.height()));
    // With meters off both widths are 0 and the picture alone is centred; otherwise picture, gap
    // and meter are centred as one row.
    const int meter = showMeters_ ? int(MeterLogic::meterWidth) : 0;
    const int spacing = showMeters_ ? int(MeterLogic::meterSpacing) : 0;
    const int row = w + spacing + meter;
    const int x = (width() - row) / 2;
    const int y = (height() - h) / 2;
    if (content_) content_->setGeometry(x, y, w, h);
    if (meter_) {
        meter_->setVisible(showMeters_);
        if (showMeters_) meter_->setGeometry(x + w + spacing, y, meter, h);
    }
}

} // namespace tamber::ui
