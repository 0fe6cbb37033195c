#pragma once
// The rows of the menus list: one per menu in disc order, the "PLAYLISTS" header and one row per
// playlist when there are any, and the blank row at the end. Like the media list it keeps only
// the copy of the project it last showed and emits row-level changes; each menu row's picture
// comes from MenuThumbnails.
#include "model/Project.h"
#include "model/Selection.h"
#include "ui/models/KeyedRows.h"
#include "ui/models/MenuThumbnails.h"

#include <QImage>

#include <optional>

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class MenuListModel : public KeyedRows {
    Q_OBJECT
public:
    enum Kind { menuRow, headerRow, playlistRow, blankRow };

    static constexpr const char* payloadPrefix = "tamber-menu:";

    struct Row {
        Kind kind = blankRow;
        QString title;
        QString line;           // the grey line under the name
        QImage thumb;           // a menu's picture; null while there is none
        QString placeholder;    // the symbol shown without a picture
        QString handle;         // "pin.fill" for the Main Menu, "line.3.horizontal" for the others
        QString handleHelp;
        bool spaceAbove = false; // the header under menu rows
    };

    explicit MenuListModel(AppModel& model, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    Row row(int row) const;
    Kind kindAt(int row) const;
    int menuCount() const;
    const DiscMenu* menuAt(int row) const;
    const Playlist* playlistAt(int row) const;
    // The selection a click on the row makes: none (the project) for the blank row; nothing
    // at all for the header.
    std::optional<Selection> selectionAt(int row) const;
    int rowFor(const Selection& selection) const;
    // Whether the project has neither menus nor playlists (the pane shows its note instead).
    bool empty() const;
    // The text a menu row's drag carries.
    static QString payload(const UUID& menu);

    void refresh();
    MenuThumbnails& thumbnails() { return thumbnails_; }

private:
    AppModel& model_;
    std::optional<Project> shown_;
    MenuThumbnails thumbnails_;
};

} // namespace tamber::ui
