#pragma once
// The start screen's card of a disc kind: its symbol, title, size line and description, painted;
// one of a row of radio buttons, so it takes the focus, answers Space and tells its name and
// description to screen readers.
#include <QAbstractButton>

namespace tamber::ui {

class DiscCard : public QAbstractButton {
    Q_OBJECT

public:
    DiscCard(const QString& title, const QString& symbol, const QString& description, QWidget* parent = nullptr);
    void setSizeLine(const QString& line);
    QSize sizeHint() const override { return {200, 210}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_, description_, sizeLine_;
};

} // namespace tamber::ui
