#pragma once
// The editor of the button the selected elements form: its name, its action, whether it is the
// menu's default button, Remove Button, and the remote control routing of each arrow key.
#include "ui/details/BoundValues.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace tamber::ui {

class NavyButton;
class NavyPicker;
class TargetPicker;

class ButtonEditor : public QWidget {
    Q_OBJECT
public:
    ButtonEditor(AppModel& model, int menuIndex, UUID buttonID, QWidget* parent = nullptr);

    void refresh();
    const UUID& buttonID() const { return buttonID_; }
    TargetPicker* action() const { return action_; }
    NavyPicker* route(int direction) const { return routes_[direction]; }

private:
    AppModel& model_;
    int menuIndex_;
    UUID buttonID_;
    UUID menuID_;
    QLineEdit* name_;
    TargetPicker* action_;
    QCheckBox* default_;
    NavyButton* remove_;
    QToolButton* routing_;
    QWidget* routes_holder_;
    NavyPicker* routes_[4];
};

} // namespace tamber::ui
