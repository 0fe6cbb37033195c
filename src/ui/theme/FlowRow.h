#pragma once
// A row of controls that never asks for more width than its widest control: while the column
// is wide enough every control sits on one line as in a QHBoxLayout (stretches, spacings and
// stretch factors included); when it is not, the row breaks into as many lines as it needs,
// each control keeping its own width, and a control wider than the whole column gets the
// column's width (it shortens its own text then). Wrapping texts take the room left on their
// line and grow downwards.
#include <QHBoxLayout>

namespace tamber::ui {

class FlowRow : public QHBoxLayout {
public:
    FlowRow() = default;
    explicit FlowRow(QWidget* parent) : QHBoxLayout(parent) {}

    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override { return heightForWidth(width); }

private:
    // Lays the items out in `rect` (or only measures when `place` is false); the height used.
    int arrange(const QRect& rect, bool place) const;
};

} // namespace tamber::ui
