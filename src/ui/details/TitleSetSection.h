#pragma once
// A DVD video's own picture shape and sound coding, which put it in a title set of its own, and
// which title set it lands in.
#include "model/Project.h"

#include <QWidget>

class QLabel;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class NavyPicker;

class TitleSetSection : public QWidget {
    Q_OBJECT
public:
    TitleSetSection(AppModel& model, UUID media, QWidget* parent = nullptr);
    // Follows another media item from now on.
    void showMedia(UUID media);

    NavyPicker* shapePicker() const { return shape_; }
    QLabel* noteLabel() const { return note_; }

private:
    void refresh();

    AppModel& model_;
    UUID media_;
    NavyPicker* shape_;
    NavyPicker* sound_;
    QLabel* note_;
};

} // namespace tamber::ui
