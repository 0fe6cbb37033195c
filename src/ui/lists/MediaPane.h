#pragma once
// The upper pane of the left column: the project's media in disc order, then its Photoshop files.
// Rows select, reorder by dragging, carry "tamber-media:" drags to the canvas and the timeline,
// take files dropped from a file manager, find moved files again and offer their context menus.
#include <QWidget>

#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/UUID.h"

class QMenu;
class QMimeData;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class MediaListModel;
class RowsView;
class SelectionSync;
class Pane;

class MediaPane : public QWidget {
    Q_OBJECT
public:
    explicit MediaPane(AppModel& model, QWidget* parent = nullptr);

    MediaListModel& rows() const { return *rows_; }
    RowsView& list() const { return *list_; }
    bool targeted() const { return targeted_; }

    // The row's context menu (the caller owns it).
    QMenu* contextMenu(int row);
    // The row before which a drop at the viewport point puts media: a media row's upper half is
    // its own place, its lower half the next; anything below the media, the end.
    int destinationAt(const QPoint& point) const;
    // A text payload dropped at the point by `source` (a drop from another program has none):
    // a media row of this list moves there. Whether it was taken.
    bool dropText(const QString& text, QObject* source, const QPoint& point);
    // Files dropped on the pane: one import of them all, in name order.
    // Files dropped on the pane, or on the list at `at` (a point of its viewport).
    void dropFiles(const QMimeData* data, std::optional<QPoint> at = std::nullopt);
    // The "Find…" button of an item whose files are missing; none when there is none.
    QPushButton* findButton(const UUID& item) const;

signals:
    void filesDropped(const std::vector<std::filesystem::path>& files);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTargeted(bool on);
    void showContent();
    void placeFindButtons();
    // Once, when the loop is next free: thumbnails and facts arrive row by row, and a pass over
    // every row for each of them would grow with the square of the rows.
    void placeFindButtonsSoon();

    AppModel& model_;
    MediaListModel* rows_;
    RowsView* list_;
    Pane* pane_;
    QStackedWidget* stack_;
    QWidget* outline_;
    SelectionSync* sync_;
    std::unordered_map<UUID, QPushButton*> finds_;
    bool targeted_ = false;
    bool placingSoon_ = false;
};

} // namespace tamber::ui
