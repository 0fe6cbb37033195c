#pragma once
// A slideshow's timing, transition, picture fit, pan and zoom, music and its slides. Every edit
// that can change the running time stores it in the item's facts in the same undo step.
#include "model/Project.h"

#include <QWidget>


class QCheckBox;
class QAbstractButton;
class QVBoxLayout;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class InfoRow;
class MusicRow;
class NavyPicker;
class SlideList;
class SliderRow;
class VolumeSlider;

class SlideshowSettings : public QWidget {
    Q_OBJECT
public:
    SlideshowSettings(AppModel& model, UUID media, QWidget* parent = nullptr);
    // Follows another media item from now on.
    void showMedia(UUID media);

    SliderRow* slideLengthRow() const { return slideLength_; }
    SliderRow* transitionLengthRow() const { return transitionLength_; }
    SliderRow* zoomRow() const { return zoom_; }
    NavyPicker* transitionPicker() const { return transition_; }
    SlideList* slideList() const { return slides_; }
    QAbstractButton* addButton() const { return add_; }

private:
    void refresh();
    void makeTransitionRow(double top);

    AppModel& model_;
    UUID media_;
    QVBoxLayout* column_;
    InfoRow* count_;
    InfoRow* duration_;
    SliderRow* slideLength_;
    NavyPicker* transition_;
    SliderRow* transitionLength_ = nullptr;
    double transitionTop_ = 0;
    NavyPicker* fit_;
    QCheckBox* kenBurns_;
    SliderRow* zoom_;
    MusicRow* music_;
    VolumeSlider* volume_;
    SlideList* slides_;
    QAbstractButton* add_;
};

} // namespace tamber::ui
