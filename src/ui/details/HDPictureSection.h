#pragma once
// For a video the disc carries at twice its frame rate: whether it goes on as 720p or 1080i, or
// as the system chooses by its height, with a note on what the choice keeps.
#include "model/Project.h"

#include <QWidget>

class QLabel;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class InspectorSection;
class NavyPicker;

class HDPictureSection : public QWidget {
    Q_OBJECT
public:
    HDPictureSection(AppModel& model, UUID media, QWidget* parent = nullptr);
    // Follows another media item from now on.
    void showMedia(UUID media);

    InspectorSection* section() const { return section_; }
    NavyPicker* picker() const { return picker_; }
    QLabel* noteLabel() const { return note_; }

private:
    void refresh();

    AppModel& model_;
    UUID media_;
    InspectorSection* section_;
    NavyPicker* picker_;
    QLabel* note_;
};

} // namespace tamber::ui
