#pragma once
// The editor of one selected element: the "Element" section (name, lock, visibility, layer
// arrows, place and size, opacity, effects) and the section of what it draws ("Text",
// "Picture", "Preview window" or "Shape"). Every write finds the element again by the menu's
// and its own id.
#include "editor/AppModel.h"
#include "ui/details/BoundValues.h"
#include "ui/details/KeyWatch.h"
#include "ui/details/TextStyleEditor.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tamber::ui {

class ColourWell;
class InfoRow;
class InspectorSection;
class LayerArrow;
class NavyPicker;
class NavySlider;
class SliderRow;

class SingleElementEditor : public QWidget {
    Q_OBJECT
public:
    SingleElementEditor(AppModel& model, int menuIndex, UUID elementID, QWidget* parent = nullptr);

    void refresh();

    TextStyleEditor* textEditor() const { return textEditor_; }

private:
    const DiscMenu* menu() const;
    const MenuElement* element() const;
    void buildKind(const MenuElement& e);
    void showKind(const Project& project, const DiscMenu& menu, const MenuElement& e);
    void fitBoxToText();

    AppModel& model_;
    int menuIndex_;
    UUID elementID_;
    UUID menuID_;

    InspectorSection* elementSection_;
    QLineEdit* name_;
    QCheckBox* locked_;
    QCheckBox* hidden_;
    LayerArrow* up_;
    LayerArrow* down_;
    QWidget* placeRow_;
    Bound::NumberField* place_[4];
    NavySlider* opacity_;
    QLabel* percent_;
    QWidget* effectsRow_;
    QCheckBox* effects_;
    QLabel* effectNames_;

    QWidget* kindHolder_;
    InspectorSection* kindSection_ = nullptr;
    Bound::KeyWatch kindWatch_;
    TextStyleEditor* textEditor_ = nullptr;
    InfoRow* file_ = nullptr;
    NavyPicker* shows_ = nullptr;
    NavySlider* frame_ = nullptr;
    QLabel* frameTime_ = nullptr;
    QCheckBox* moving_ = nullptr;
    QCheckBox* captioned_ = nullptr;
    InspectorSection* captionSection_ = nullptr;
    TextStyleEditor* captionEditor_ = nullptr;
    ColourWell* shapeColour_ = nullptr;
    SliderRow* corners_ = nullptr;
    QWidget* frameHolder_ = nullptr;
    QWidget* cornersHolder_ = nullptr;
};

} // namespace tamber::ui
