#pragma once
// The New Slideshow sheet: the pictures waiting in the editor (WindowState::pendingSlides, in the
// order they will play), the new slideshow's name, slide length, transition, fit and pan and
// zoom. "Create Slideshow" makes it in one undo step; either way out empties the pictures.
#include "model/Slideshow.h"

#include <QWidget>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class NavyPicker;
class SliderRow;

class SlideshowImportSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 560;

    explicit SlideshowImportSheet(AppModel& model, QWidget* parent = nullptr);
    double length() const { return lengthValue_; }

private:
    void create();
    void cancel();

    AppModel& model_;
    double lengthValue_ = 5;
    Transition transitionValue_ = Transition::crossfade;
    SlideFit fitValue_ = SlideFit::fill;
    QLabel* count_;
    QScrollArea* strip_;
    QLineEdit* name_;
    SliderRow* length_;
    NavyPicker* transition_;
    NavyPicker* fit_;
    QCheckBox* kenBurns_;
    QPushButton* cancel_;
    QPushButton* create_;
};

} // namespace tamber::ui
