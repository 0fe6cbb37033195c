#pragma once
// The inspector shown while nothing is selected: the project's name and disc kind, the picture
// standard, the facts of the disc, the connections, autosave and collecting media; the disc's
// label, size, aspect, codec, sound, First Play and pop-up menu; and the bit rate with the plan's
// summary. Built once and shown again from the project after every change.
#include "model/Project.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class InfoRow;
class InspectorSection;
class NavyButton;
class NavyPicker;
class NavySlider;
class TargetPicker;

class ProjectInspector : public QWidget {
    Q_OBJECT
public:
    explicit ProjectInspector(AppModel& model, QWidget* parent = nullptr);


private:
    void refresh();

    AppModel& model_;
    QLineEdit* name_;
    QLabel* discKind_;
    NavyPicker* picture_;
    QLabel* pictureNote_;
    QLabel* filmHint_;
    InfoRow* pictureRow_;
    InfoRow* frameSize_;
    InfoRow* video_;
    InfoRow* media_;
    InfoRow* menus_;
    QLabel* connections_;
    QCheckBox* autosave_;
    QLabel* autosaveNote_;
    QCheckBox* collect_;
    NavyButton* collectNow_;
    QLabel* collectNote_;
    QLineEdit* label_;
    NavyPicker* size_;
    NavyPicker* aspect_;
    NavyPicker* codec_;
    NavyPicker* sound_;
    TargetPicker* firstPlay_;
    QCheckBox* popUp_;
    QLabel* popUpNote_;
    InspectorSection* quality_;
    QCheckBox* fit_;
    NavySlider* rate_;
    QLabel* rateCaption_;
    QLabel* summary_;
    QCheckBox* twoPass_;
    QLabel* twoPassNote_;
};

} // namespace tamber::ui
