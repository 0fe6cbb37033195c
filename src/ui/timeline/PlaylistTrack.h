#pragma once
// A selected playlist on the timeline: its items as cards in playing order in a row that scrolls
// sideways, then what happens when it ends. Media rows of our own media list dropped on it are
// added, one call each (each its own undo step and its own test of the 30-item limit); the
// cards' arrows and × move and remove items, one step each.
#include <QString>
#include <QWidget>

#include <map>

#include "model/UUID.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace tamber {
class AppModel;
struct Playlist;
}

namespace tamber::ui {

class PlaylistCard;

class PlaylistTrack : public QWidget {
    Q_OBJECT
public:
    PlaylistTrack(AppModel& model, const UUID& playlist, QWidget* parent = nullptr);

    const UUID& playlist() const { return playlist_; }
    // Draws the playlist again from the open project; cards whose position and media id stay
    // are kept with their pictures.
    void refresh();
    // A text dropped from `source` (null: from outside the application): each "tamber-media:"
    // line adds its media; true when the drop was taken. Texts from other programs are refused.
    bool dropText(const QString& text, QObject* source);

    // The cards shown, in order.
    std::vector<PlaylistCard*> cards() const;
    bool targeted() const { return targeted_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setTargeted(bool on);

    AppModel& model_;
    UUID playlist_;
    bool targeted_ = false;
    QScrollArea* scroll_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    QLabel* hint_;
    QWidget* end_;
    QLabel* endTitle_;
    std::map<QString, PlaylistCard*> cards_;  // by position "-" media id
    std::vector<QWidget*> chevrons_;
};

} // namespace tamber::ui
