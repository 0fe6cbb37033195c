#pragma once
// A one-line text that may be given less room than it needs: it then ends in "…" and its full
// text is the tooltip, so a narrow column never hides a name for good. Its least width is a few
// letters, so it never makes its column wider. text() stays the full text.
#include <QLabel>

namespace tamber::ui {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    bool isElided() const;
    // Where the "…" goes; the end unless set (a file name keeps its extension with the middle).
    void setElideMode(Qt::TextElideMode mode);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateTip();

    Qt::TextElideMode mode_ = Qt::ElideRight;
};

// While `elided`, the control's tooltip is its full text over the tooltip it had; once the text
// is whole again it gets its own tooltip back (for controls that shorten their text to fit).
void tipWhileElided(QWidget* control, bool elided, const QString& fullText);

} // namespace tamber::ui
