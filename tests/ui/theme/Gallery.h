#pragma once
// A window holding one of every theme control, in known states, for probes, sizes, events and
// the accessibility audit.
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tamber::ui {
class InfoRow;
class InspectorSection;
class NavyButton;
class NavyMenu;
class NavyPicker;
class NavySlider;
class Pane;
class TamberTitle;
} // namespace tamber::ui

namespace tamber::uitest {

class Gallery : public QWidget {
    Q_OBJECT
public:
    Gallery();

    ui::TamberTitle* title;
    ui::Pane* pane;
    ui::NavyButton* plain;
    ui::NavyButton* lit;
    ui::NavyButton* prominent;
    QPushButton* style;
    QPushButton* compact;
    QPushButton* disabled;
    QCheckBox* checked;
    QCheckBox* unchecked;
    QLineEdit* focusedField;
    QLineEdit* field;
    ui::NavyMenu* menu;
    ui::NavyPicker* picker;
    ui::NavySlider* slider;  // 215 wide, 0…10, step 1
    ui::InspectorSection* section;
    ui::InfoRow* info;
};

// Where the style draws a check box's box, in the check box's coordinates.
QRect checkBoxIndicator(QCheckBox* box);

} // namespace tamber::uitest
