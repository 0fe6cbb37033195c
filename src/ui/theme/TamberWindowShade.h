#pragma once
// The window backdrop: the window grey, a dark elliptical shade from the bottom-right corner and
// a faint glow from the top-left. It fills whatever space it is given; children sit on top.
#include <QWidget>

namespace tamber::ui {

class TamberWindowShade : public QWidget {
    Q_OBJECT
public:
    explicit TamberWindowShade(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tamber::ui
