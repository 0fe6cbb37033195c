#pragma once
// The inspector of a whole menu: its name and facts, the layer list, and the sections
// "Background", "Add", "Highlight", "Behaviour", "Chapter menus", "Look" and "Buttons", then
// Delete Menu and Make First Play; with the background editor and the chapter-menus section.
#include "ui/details/BoundValues.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tamber::ui {

class ColourWell;
class InfoRow;
class InspectorSection;
class LayersSection;
class MusicRow;
class NavyButton;
class NavyMenu;
class NavyPicker;
class SliderRow;
class TargetPicker;
class VolumeSlider;

class BackgroundEditor : public QWidget {
    Q_OBJECT
public:
    BackgroundEditor(AppModel& model, int index, QWidget* parent = nullptr);

    void refresh();
    Bound::NumberField* start() const { return start_; }
    Bound::NumberField* length() const { return length_; }

private:
    AppModel& model_;
    int index_;
    UUID menuID_;
    NavyButton* kinds_[3];
    QWidget* colourRow_;
    ColourWell* well_;
    InfoRow* picture_;
    InfoRow* video_;
    QWidget* videoRows_;
    Bound::NumberField* start_;
    Bound::NumberField* length_;
};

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

class MenuInspector : public QWidget {
    Q_OBJECT
public:
    MenuInspector(AppModel& model, int index, QWidget* parent = nullptr);

    void refresh();
    BackgroundEditor* background() const { return background_; }
    InfoRow* typeRow() const { return type_; }

    // The two alerts of the Look section.
    void saveTemplate();
    void useOnAllMenus();

private:
    const DiscMenu* menu() const;

    AppModel& model_;
    int index_;
    UUID menuID_;
    QLineEdit* name_;
    InfoRow* buttons_;
    InfoRow* type_;
    LayersSection* layers_;
    BackgroundEditor* background_;
    NavyMenu* preview_;
    NavyPicker* highlight_;
    ColourWell* selected_;
    ColourWell* activated_;
    QLabel* dvdNote_;
    NavyPicker* defaultButton_;
    Bound::NumberField* timeout_;
    TargetPicker* then_;
    QWidget* thenHolder_;
    QWidget* volumeHolder_;
    MusicRow* music_;
    VolumeSlider* volume_;
    SliderRow* loop_;
    ChapterMenusSection* chapters_ = nullptr;
    NavyButton* useEverywhere_;
    Bound::RowColumn* cards_;
    QLabel* noButtons_;
    NavyButton* firstPlay_;
};

} // namespace tamber::ui
