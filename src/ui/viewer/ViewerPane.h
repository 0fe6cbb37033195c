#pragma once
// The centre pane of the editor window: whatever the selection names. A selected menu shows as
// the disc draws it with the add bar under it (and its music's meter beside it); a video plays in
// the player (or shows still frames); a slideshow plays live; otherwise the first menu shows
// read-only, one click selecting it, or a one-line hint. Four toggles in the header switch the
// canvas overlays while a menu is selected.
#include "ui/canvas/MenuCanvas.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QStackedLayout;

namespace tamber {
class AppModel;
class Player;
struct Project;
}

namespace tamber::ui {

class Pane;
class PreviewPlayerPool;

class ViewerPane : public QWidget {
    Q_OBJECT
public:
    explicit ViewerPane(AppModel& model, QWidget* parent = nullptr);
    ~ViewerPane() override;

    // The pane's title as shown ("Viewer", "Viewer — Intro").
    QString title() const;
    // What fills the pane now (a MenuView, VideoViewer, SlideshowViewer, the hint or nothing).
    QWidget* shown() const { return shown_; }
    // The key of what is shown: another key builds the content anew.
    const QString& shownKey() const { return shownKey_; }

    bool showButtons() const;
    bool showHighlight() const;
    bool showSafeArea() const;
    bool showRemote() const;
    // While held, the player is not started ahead: a window opening over several turns starts it
    // once its other work ahead is done, on a turn of its own. A video selected meanwhile starts
    // it as always.
    void holdPlayerAhead(bool held);
    // The canvas of the selected menu; none while anything else is shown.
    MenuCanvas* editedCanvas() const;
    // The players the menus' moving previews borrow, kept while other things are shown.
    PreviewPlayerPool* previewPlayers() const { return previewPlayers_; }

private:
    void refresh();
    MenuCanvas::Options canvasOptions() const;
    void show(const QString& key, QWidget* content);
    // The one player of the pane, made ahead or when a video first plays here: each video selected
    // borrows it, as making and ending an mpv handle holds the GUI thread far longer than loading
    // a file.
    Player& player();
    // Once the project has a video: makes the player and starts it on a turn of its own, so that
    // the first video selected costs its turn no more than any later one.
    void startPlayerAhead(const Project& project);

    AppModel& model_;
    Pane* pane_;
    QWidget* body_;
    QWidget* accessory_;
    QCheckBox* buttons_;
    QCheckBox* highlight_;
    QCheckBox* safeArea_;
    QCheckBox* remote_;
    QPointer<QWidget> shown_;
    QString shownKey_;
    bool playerAheadHeld_ = false;
    std::unique_ptr<Player> player_;
    bool playerAheadAsked_ = false;
    PreviewPlayerPool* previewPlayers_;
};

} // namespace tamber::ui
