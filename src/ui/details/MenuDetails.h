#pragma once
// The inspector of a whole menu: its name and facts, the layer list, and the sections
// "Background", "Add", "Highlight", "Behaviour", "Chapter menus", "Look" and "Buttons", then
// Delete Menu and Make First Play.
#include "ui/details/BackgroundEditor.h"
#include "ui/details/BoundValues.h"
#include "ui/details/ChapterMenusSection.h"

#include <QTimer>
#include <QWidget>

#include <vector>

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
    // Brings the button cards from `from` on up to date: those made already, or the first few,
    // now; more on later turns until the first hundred are there.
    void showCards(const DiscMenu& m, size_t from);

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
    size_t cardsMade_ = 0;  // how many cards the turns so far have let the column have
    QTimer moreCards_;
    NavyButton* firstPlay_;
};

} // namespace tamber::ui
