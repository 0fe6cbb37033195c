#pragma once
// The lower pane of the left column: the menus in disc order with their pictures, then the
// playlists. Rows select; menu rows but the first reorder by dragging ("tamber-menu:" payloads,
// taken only from this list); the context menus make First Play, duplicate and delete; the title
// bar holds New Playlist and New Menu.
#include <QWidget>

#include <optional>

#include "model/UUID.h"

class QMenu;
class QStackedWidget;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class MenuListModel;
class RowsView;
class SelectionSync;

class MenusPane : public QWidget {
    Q_OBJECT
public:
    explicit MenusPane(AppModel& model, QWidget* parent = nullptr);

    MenuListModel& rows() const { return *rows_; }
    RowsView& list() const { return *list_; }
    const std::optional<UUID>& dragging() const { return dragging_; }

    QMenu* contextMenu(int row);
    // A drag of a menu row begins (the Main Menu's row starts none that moves anything).
    void startDragging(int row);
    // The position a drop on the row stands for: a menu row its own, the blank row the end;
    // none for rows that take no drop.
    std::optional<int> dropIndex(int row) const;
    // Hovering and dropping at a row: whether the drag is taken. `source` is the drop's own
    // widget, none for text from another program.
    bool hover(int row, QObject* source);
    bool dropText(const QString& text, QObject* source, int row);
    void leave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showContent();

    AppModel& model_;
    MenuListModel* rows_;
    RowsView* list_;
    QStackedWidget* stack_;
    SelectionSync* sync_;
    std::optional<UUID> dragging_;
};

} // namespace tamber::ui
