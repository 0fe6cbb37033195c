#pragma once
// One label-and-value row: the label in a 92-pixel column in the secondary text colour, the
// value in white and selectable, so it can be copied.
#include <QWidget>

class QLabel;

namespace tamber::ui {

class InfoRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int labelWidth = 92;

    InfoRow(const QString& label, const QString& value, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QLabel* label() const { return label_; }
    QLabel* value() const { return value_; }

private:
    QLabel* label_;
    QLabel* value_;
};

} // namespace tamber::ui
