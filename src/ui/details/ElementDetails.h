#pragma once
// The inspector for selected elements of a menu: the layer list, the Button section (the
// editor of the button the selection forms, why it cannot form one, or the offer to make one),
// the single element's editor or, for several, their names and the arrange bar, and the
// Delete, Duplicate, To Front and To Back actions.
#include "ui/details/BoundValues.h"
#include "ui/details/ButtonEditor.h"
#include "ui/details/KeyWatch.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace tamber::ui {

class ArrangeBar;
class InspectorSection;
class LayersSection;
class NavyButton;
class SingleElementEditor;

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
