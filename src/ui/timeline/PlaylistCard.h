#pragma once
// One item of a playlist on the timeline's strip: its picture (black until the thumbnail comes)
// with the position's number, its name, its running time and three buttons that play it earlier
// or later or take it out of the playlist. The strip makes the card and its actions.
#include "editor/ListPictures.h"
#include "model/Media.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class PlaylistCard : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    static constexpr int width = 128;
    static constexpr int pictureHeight = 72;

    // An absent moveLeft (the first item) or moveRight (the last) disables its button.
    PlaylistCard(AppModel& model, const MediaItem& item, int number, Action moveLeft, Action moveRight, Action remove,
                 QWidget* parent = nullptr);
    ~PlaylistCard() override;

    // The same position and media id, drawn anew (name, time, which moves there are).
    void update(const MediaItem& item, Action moveLeft, Action moveRight, Action remove);

    const QImage& thumb() const { return thumb_; }
    int number() const { return number_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setActions(Action moveLeft, Action moveRight, Action remove);

    AppModel& model_;
    MediaItem item_;
    int number_;
    QImage thumb_;
    FrameGrabPool::Ticket ticket_;
    Action moveLeft_, moveRight_, takeOutAction_;
    QLabel* name_;
    QLabel* time_;
    QToolButton* earlier_;
    QToolButton* later_;
    QToolButton* remove_;
};

} // namespace tamber::ui
