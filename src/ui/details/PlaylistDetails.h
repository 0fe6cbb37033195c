#pragma once
// The inspector of one playlist: its name, how full and how long it is, where it is played from,
// its End Action, its items in order, and Delete Playlist. It follows the playlist by id.
#include "model/Project.h"
#include "ui/widgets/TargetPickerLogic.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class InfoRow;
class TargetPicker;

class PlaylistInspector : public QWidget {
    Q_OBJECT
public:
    PlaylistInspector(AppModel& model, UUID playlist, QWidget* parent = nullptr);
    // Shows another playlist from now on, as a new inspector for it would.
    void showPlaylist(UUID playlist);

    // Where the playlist is played from, as "Played from" lists it.
    static QStringList uses(const UUID& playlist, const Project& project);

    InfoRow* row(const QString& label) const;

private:
    void refresh();
    // Its End Action offers every target but the playlist itself.
    TargetPickerLogic::Options endOptions() const;

    AppModel& model_;
    UUID playlist_;
    QLineEdit* name_;
    InfoRow* items_;
    InfoRow* runningTime_;
    InfoRow* playedFrom_;
    QLabel* empty_;
    QLabel* unused_;
    QLabel* dvdNote_;
    TargetPicker* endAction_;
    QLabel* list_;
    QPushButton* delete_;
};

} // namespace tamber::ui
