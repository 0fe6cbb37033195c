#pragma once
// The editor of a menu's background: a colour, a still picture or a looping video, with the
// video's start and length.
#include "ui/details/BoundValues.h"

#include <QWidget>

namespace tamber::ui {

class ColourWell;
class InfoRow;
class NavyButton;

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

} // namespace tamber::ui
