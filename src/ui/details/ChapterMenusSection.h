#pragma once
// The "Chapter menus" section of a menu's inspector: which of the long videos with chapters get
// a chapter menu from this one, as a single choice or a list of check boxes.
#include "ui/details/BoundValues.h"
#include "ui/details/KeyWatch.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;

namespace tamber::ui {

class NavyPicker;

class ChapterMenusSection : public QWidget {
    Q_OBJECT
public:
    ChapterMenusSection(AppModel& model, UUID menuID, QWidget* parent = nullptr);

    void refresh();
    NavyPicker* picker() const { return picker_; }
    std::vector<QCheckBox*> boxes() const { return boxes_; }
    bool selecting() const { return selecting_; }

private:
    AppModel& model_;
    UUID menuID_;
    bool selecting_ = false;
    bool seen_ = false;
    NavyPicker* picker_;
    QWidget* list_;
    Bound::KeyWatch listWatch_;
    std::vector<QCheckBox*> boxes_;
    std::vector<UUID> boxIDs_;
    QLabel* none_;
    QLabel* without_;
};

} // namespace tamber::ui
