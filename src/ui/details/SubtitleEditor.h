#pragma once
// How one subtitle track looks on the disc and how its times are adjusted: size, position, lift,
// outline, colour, alignment, the forced flag, an offset and the frame rate it was timed for.
// It holds the ids of the video and the track, finds them again for every write, and shows the
// track it is given after every change.
#include "model/Project.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class NavyPicker;
class NumberField;
class SliderRow;

class SubtitleEditor : public QWidget {
    Q_OBJECT
public:
    SubtitleEditor(AppModel& model, UUID media, const SubtitleTrack& track, QWidget* parent = nullptr);

    void showTrack(const SubtitleTrack& track);

    SliderRow* sizeRow() const { return size_; }
    NavyPicker* colourPicker() const { return colour_; }
    NumberField* offsetField() const { return offset_; }

private:
    AppModel& model_;
    UUID media_;
    UUID track_;
    SliderRow* size_;
    NavyPicker* position_;
    SliderRow* lift_;
    QLabel* liftLabel_;
    NavyPicker* outline_;
    NavyPicker* colour_;
    NavyPicker* across_;
    QCheckBox* forced_;
    NumberField* offset_;
    NavyPicker* timedFor_;
    QLabel* outlineNote_;
};

} // namespace tamber::ui
