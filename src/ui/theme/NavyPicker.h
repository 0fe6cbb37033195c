#pragma once
// The theme's pop-up choice: an optional label, then a menu button titled with the first option
// whose value equals the selection; its items carry a check mark where the value matches. A list
// longer than `eagerItems` is made into menu items when it first opens.
#include <QVariant>
#include <QVector>
#include <QWidget>

class QLabel;

namespace tamber::ui {

class NavyMenu;

class NavyPicker : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        QString name;
    };

    static constexpr int eagerItems = 200;

    NavyPicker(const QString& label, const QVector<Option>& options, QWidget* parent = nullptr);

    // Shows the value; emits nothing (the value comes from the caller).
    void setSelection(const QVariant& value);
    QVariant selection() const { return selection_; }
    void setOptions(const QVector<Option>& options);
    NavyMenu* button() const { return button_; }

signals:
    // A choice made by the user: the chosen option's value.
    void selectionChanged(const QVariant& value);

private:
    void choose(int index);
    void refresh();
    void fill();

    QLabel* label_ = nullptr;
    NavyMenu* button_;
    QVector<Option> options_;
    QVariant selection_;
    bool filled_ = false;  // the menu holds an item per option
};

} // namespace tamber::ui
