#pragma once
// The inspector for selected elements of a menu: the layer list, the Button section (the
// editor of the button the selection forms, why it cannot form one, or the offer to make one),
// the single element's editor or, for several, their names and the arrange bar, and the
// Delete, Duplicate, To Front and To Back actions. Also the button editor and the arrange bar.
#include "ui/details/BoundValues.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tamber::ui {

class InspectorSection;
class LayersSection;
class NavyButton;
class NavyPicker;
class SingleElementEditor;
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

class ArrangeBar : public QWidget {
    Q_OBJECT
public:
    ArrangeBar(AppModel& model, UUID menuID, std::vector<UUID> ids, QWidget* parent = nullptr);
    std::vector<QToolButton*> buttons() const { return buttons_; }

private:
    std::vector<QToolButton*> buttons_;
};

class ElementInspector : public QWidget {
    Q_OBJECT
public:
    ElementInspector(AppModel& model, int menuIndex, std::vector<UUID> ids, QWidget* parent = nullptr);

    void refresh();
    ButtonEditor* buttonEditor() const { return buttonEditor_; }

private:
    AppModel& model_;
    int menuIndex_;
    std::vector<UUID> ids_;
    LayersSection* layers_;
    InspectorSection* buttonSection_;
    QWidget* buttonHolder_;
    Bound::KeyWatch buttonWatch_;
    ButtonEditor* buttonEditor_ = nullptr;
    NavyButton* make_ = nullptr;
    QLabel* buttonNote_ = nullptr;
    QLabel* problem_ = nullptr;
    QWidget* middle_;
    Bound::KeyWatch middleWatch_;
    SingleElementEditor* single_ = nullptr;
    ArrangeBar* arrange_ = nullptr;
    QLabel* summary_ = nullptr;
    NavyButton* toFront_;
    NavyButton* toBack_;
};

} // namespace tamber::ui
