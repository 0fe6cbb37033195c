#pragma once
// The menu as the disc shows it, edited in place. One painted widget: the menu's picture, drawn
// off the GUI thread by the disc's own menu renderer whenever what it shows changes (at most
// 1920 pixels wide; the old picture stays until the newest lands, older ones are dropped), its
// moving previews playing live on top, and over them the editing layers: safe-area guides, snap
// guides, button boxes, "Drop Media here" markers, selection outlines with their corner handles,
// the marquee, the inline words editor and the remote's routes.
//
// Gestures: click, Shift- or Ctrl-click (toggle), marquee, drag with snapping (Alt, or Shift+Alt,
// turns snapping and the aspect lock off), corner resize, double-click to type words in place,
// media rows dropped from the media list, Ctrl+C, X, V, D, arrows (Shift: 10), Delete and Backspace;
// Tab and Shift+Tab pick the next or previous element in layer order (the canvas keeps the focus;
// Ctrl+Tab leaves it), Return or F2 types words in place, Escape ends typing and then lets the
// selection go; in remote mode the arrows move the light, Return or Space presses, and a drag from one button
// to another draws an arrow-key route. Every gesture is one undo step.
//
// Read-only (the viewer's first menu when nothing is selected) it shows only the picture and
// the live previews, takes no focus, refuses drops and tells its creator of a click.
// Members are defined by job: MenuCanvas.cpp (picture, layers, previews), MenuCanvasGestures.cpp
// (mouse, moving, resizing), MenuCanvasKeys.cpp (keys and the remote), MenuCanvasWords.cpp
// (inline words and drops), MenuCanvasAccessible.cpp.
#ifndef Q_MOC_RUN
#include "model/Project.h"
#include "render/ArrowKeys.h"
#endif

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTextEdit>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class ButtonBoxes;
class LivePreview;
class PreviewPlayerPool;

class MenuCanvas : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool showSafe = false;
        bool showButtons = true;
        bool showHighlight = true;
        bool readOnly = false;
        bool remote = false;
        // Where the moving previews' players come from and go back to; none makes their own.
        PreviewPlayerPool* players = nullptr;
    };
    // A corner handle's number: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    static const char* const handleNames[4];

    MenuCanvas(AppModel& model, const DiscMenu& menu, Options options, QWidget* parent = nullptr);
    ~MenuCanvas() override;

    // Follows an edit of the menu, or shows another menu (which ends the inline edit without a
    // save, the marquee, a drag and the light).
    void setMenu(const DiscMenu& menu);
    const DiscMenu& menu() const { return menu_; }
    const Options& options() const { return options_; }
    void setShowSafe(bool on);
    void setShowButtons(bool on);
    void setShowHighlight(bool on);
    void setRemote(bool on);

    // ---- where things are
    double scale() const;
    // The design area inside the widget.
    QRectF canvasRect() const;
    // A design point in widget coordinates, and back.
    QPointF toWidget(double x, double y) const;
    QPointF toDesign(QPointF widgetPoint) const;
    // An element's hit box in widget coordinates (empty for none, or a frame that is not finite).
    QRectF elementRect(const UUID& element) const;

    // ---- what is shown
    const QImage& picture() const { return picture_; }
    // Pictures stored so far, and whether the stored one is the newest asked for.
    int picturesStored() const { return stored_; }
    bool pictureCurrent() const;
    std::vector<UUID> selectedIDs() const;
    const std::optional<UUID>& editing() const { return editing_; }
    QTextEdit* inlineEditor() const { return editor_; }
    // The button the remote lights (none without buttons).
    const MenuButton* lit() const;
    // The button the highlight shows.
    std::optional<UUID> selectedButton() const;
    const std::vector<double>& snapX() const { return snapX_; }
    const std::vector<double>& snapY() const { return snapY_; }
    bool dropTargeted() const { return dropTargeted_; }
    // The live previews playing now, by element id: the file, start and length joined by "|".
    std::map<UUID, std::string> livePreviewKeys() const;
    // The latest frame a live preview drew (null before the first).
    QImage livePreviewFrame(const UUID& element) const;

    // ---- what the gestures do (the mouse and keys call these; so may assistive tools)
    void select(const UUID& element);
    void toggle(const UUID& element);
    // The element the keys act on: the one last picked while it stays selected, else the first
    // selected (none without a selection).
    std::optional<UUID> keyElement() const;
    // Picks the next (or previous) shown element in layer order, from the key element, round.
    void stepElement(bool forward);
    void startEditing(const UUID& element);
    void endEditing();
    // Our own text payload dropped at a widget point by a widget of ours (`source`); false when
    // it is refused.
    bool dropText(const QString& text, QObject* source, QPointF at);

signals:
    // Read-only: the canvas was clicked.
    void clicked();
    // A picture was stored.
    void pictureStored();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MenuCanvasAccessible;

    // What a press landed on.
    enum class Target { none, background, element, handle, remote };
    struct Gesture {
        Target target = Target::none;
        QPointF start;        // canvas points
        UUID element;
        int corner = 0;
        bool moved = false;   // past the gesture's minimum distance
        Qt::KeyboardModifiers modifiers;
    };

    // picture and layers (MenuCanvas.cpp)
    void askPicture();
    void startRender();
    void followPreviews();
    void paintEditing(class QPainter& p, double s);
    void paintRemote(class QPainter& p, double s);
    void placeEditor();
    void refreshAccessible();

    // gestures (MenuCanvasGestures.cpp)
    std::optional<int> menuIndex() const;
    Gesture hit(QPointF widgetPoint) const;
    void moveElements(const UUID& element, QPointF translation, Qt::KeyboardModifiers modifiers);
    void resizeElement(const UUID& element, int corner, QPointF translation, Qt::KeyboardModifiers modifiers);
    void endDrag();
    void endMarquee();
    void keepButtonsApart(Project& project, int menuIndex, const std::vector<UUID>& moving);
    void warnSpacing(const Project& project);
    void postLockedNote();
    bool isLocked(const UUID& element) const;

    // keys and the remote (MenuCanvasKeys.cpp)
    bool handleKey(const QKeyEvent& key, bool act);
    bool remoteKey(const QKeyEvent& key, bool act);
    bool focusKey(const QKeyEvent& key);
    void announceKeyElement();
    void nudge(double dx, double dy, bool repeat);
    void press(const MenuButton& button);
    void endRemoteDrag(QPointF start, QPointF end);

    // inline words (MenuCanvasWords.cpp)
    void saveEdit();
    void makeEditor(const MenuElement& element);

    AppModel& model_;
    DiscMenu menu_;
    Options options_;

    QImage picture_;
    int stored_ = 0;
    std::uint64_t asked_ = 0;      // the newest picture asked for
    std::uint64_t storedFor_ = 0;  // the request the stored picture answers
    bool rendering_ = false;       // one render at a time; the newest waits for it
    std::optional<std::size_t> renderedKey_;

    std::map<UUID, std::unique_ptr<LivePreview>> previews_;
    std::unique_ptr<ButtonBoxes> buttonBoxes_;

    Gesture gesture_;
    std::map<UUID, Rect> dragStart_;
    std::vector<double> snapX_, snapY_;
    double dragStartSize_ = 0;
    std::optional<QRectF> marquee_;  // canvas points
    std::optional<UUID> editing_;
    QString editText_;
    QPointer<QTextEdit> editor_;
    std::optional<UUID> litButton_;
    std::optional<UUID> keyElement_;
    std::optional<std::pair<QPointF, QPointF>> routeDrag_;  // canvas points
    bool dropTargeted_ = false;
};

} // namespace tamber::ui
