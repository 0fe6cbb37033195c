#pragma once
// The arrange bar for several selected elements of a menu: lining them up, spacing them evenly,
// making them the same size and centring them on the menu.
#include "ui/details/BoundValues.h"

#include <QWidget>

#include <vector>

class QToolButton;

namespace tamber::ui {

class ArrangeBar : public QWidget {
    Q_OBJECT
public:
    ArrangeBar(AppModel& model, UUID menuID, std::vector<UUID> ids, QWidget* parent = nullptr);
    std::vector<QToolButton*> buttons() const { return buttons_; }

private:
    std::vector<QToolButton*> buttons_;
};

} // namespace tamber::ui
