#pragma once
// A check box whose label may be given less room than it needs: the label then ends in "…" and
// its full text is the tooltip (over the box's own help), so it never makes its column wider.
#include <QCheckBox>

namespace tamber::ui {

class ElidedCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit ElidedCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool elided() const { return width() < sizeHint().width(); }
};

} // namespace tamber::ui
