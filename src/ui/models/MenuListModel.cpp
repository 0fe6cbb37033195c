/*
 * Builds the rows of the menu list from a copy of the project: the menus, then a heading with the
 * playlists if there are any, then a blank row. Each project change runs refresh, which replaces
 * the copy, lets the base class turn the old keys into the new ones and then passes the copy to
 * the thumbnail maker. That one reports each changed picture by menu id, and the row is looked up
 * and redrawn. The lookups by row read the copy, so their pointers last only until the next
 * refresh.
 */
#include "ui/models/MenuListModel.h"

#include "editor/AppModel.h"
#include "model/FormatTime.h"
#include "model/Words.h"

#include <QMimeData>

namespace tamber::ui {

namespace {

// Made once per run, so the heading and blank row keep the same keys through every refresh and are
// not removed and inserted again.
const UUID headerID = UUID::random();
const UUID blankID = UUID::random();

QString counted(size_t count, const char* noun) { return QString::fromStdString(plural(std::int64_t(count), noun)); }

} // namespace

MenuListModel::MenuListModel(AppModel& model, QObject* parent)
    : KeyedRows(parent), model_(model), thumbnails_(model.pools()) {
    connect(&model_, &AppModel::projectChanged, this, &MenuListModel::refresh);
    connect(&thumbnails_, &MenuThumbnails::changed, this, [this](const UUID& menu) {
        const int at = rowOf({menuRow, menu});
        // The picture may belong to a menu that has no row any more.
        if (at >= 0) emit dataChanged(index(at), index(at));
    });
    refresh();
}

void MenuListModel::refresh() {
    // Replaced before setKeys, whose signals can make a view read rows from the copy straight
    // away.
    shown_ = model_.openProject();
    std::vector<RowKey> keys;
    if (shown_) {
        for (const DiscMenu& menu : shown_->menus) keys.push_back({menuRow, menu.id});
        if (!shown_->playlists.empty()) {
            keys.push_back({headerRow, headerID});
            for (const Playlist& playlist : shown_->playlists) keys.push_back({playlistRow, playlist.id});
        }
        if (!keys.empty()) keys.push_back({blankRow, blankID});
    }
    setKeys(keys);
    // Comes after setKeys so that a picture reported for a new menu finds its row.
    thumbnails_.update(shown_);
}

MenuListModel::Kind MenuListModel::kindAt(int row) const {
    // A row out of range passes for the blank row, so the lookups below give null for it.
    if (row < 0 || row >= rowCount()) return blankRow;
    return Kind(keys()[size_t(row)].kind);
}

int MenuListModel::menuCount() const { return shown_ ? int(shown_->menus.size()) : 0; }

bool MenuListModel::empty() const { return !shown_ || (shown_->menus.empty() && shown_->playlists.empty()); }

const DiscMenu* MenuListModel::menuAt(int row) const {
    if (kindAt(row) != menuRow || !shown_) return nullptr;
    return shown_->menu(keys()[size_t(row)].id);
}

const Playlist* MenuListModel::playlistAt(int row) const {
    if (kindAt(row) != playlistRow || !shown_) return nullptr;
    for (const Playlist& playlist : shown_->playlists)
        if (playlist.id == keys()[size_t(row)].id) return &playlist;
    // Reached when a key still names a playlist that the new copy no longer has.
    return nullptr;
}

std::optional<Selection> MenuListModel::selectionAt(int row) const {
    if (const DiscMenu* menu = menuAt(row)) return Selection::menu(menu->id);
    if (const Playlist* playlist = playlistAt(row)) return Selection::playlist(playlist->id);
    if (kindAt(row) == blankRow) return Selection::none();
    return std::nullopt;
}

// A selection that names neither a menu nor a playlist gives -1, not the blank row.
int MenuListModel::rowFor(const Selection& selection) const {
    if (auto menu = selection.menuID()) return rowOf({menuRow, *menu});
    if (auto playlist = selection.playlistID()) return rowOf({playlistRow, *playlist});
    return -1;
}

MenuListModel::Row MenuListModel::row(int at) const {
    Row row;
    row.kind = kindAt(at);
    if (const DiscMenu* menu = menuAt(at)) {
        row.title = QString::fromStdString(menu->name);
        row.line = counted(menu->buttons.size(), "button");
        // Menus come before all other rows, in project order, so a menu in row 0 is the project's
        // first. After a reorder the label and pin follow, because setKeys ends by announcing a
        // change of every row.
        if (at == 0) row.line += QString::fromUtf8(" \u00b7 First Menu");
        if (menu->isMotion()) row.line += QString::fromUtf8(" \u00b7 motion");
        row.thumb = thumbnails_.picture(menu->id);
        row.placeholder = menu->isMotion() ? "play.rectangle.on.rectangle" : "rectangle.grid.2x2";
        row.handle = at == 0 ? "pin.fill" : "line.3.horizontal";
        row.handleHelp = at == 0 ? "The Main Menu always stays at the top" : "Drag to reorder";
    } else if (const Playlist* playlist = playlistAt(at)) {
        row.title = QString::fromStdString(playlist->name);
        const auto items = shown_->items(*playlist);
        // Items of 60 and 30 seconds show a count of two and the time for 90 seconds.
        double total = 0;
        for (const MediaItem& item : items) total += item.duration();
        row.line = counted(items.size(), "item") + QString::fromUtf8(" \u00b7 ") +
                   QString::fromStdString(formatTime(total));
        row.placeholder = "list.number";
    } else if (row.kind == headerRow) {
        row.title = QStringLiteral("PLAYLISTS");
        row.spaceAbove = menuCount() > 0;
    }
    return row;
}

QVariant MenuListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int at = index.row();
    // The description is the same line that the row draws; both lambdas build the whole row, and
    // only for the roles that need them.
    return sharedData(at, role, kindAt(at) == blankRow, [&] { return row(at).title; }, [&] { return row(at).line; });
}

// Only menus can be dragged; playlists can be selected, and the heading and blank row are merely
// enabled.
Qt::ItemFlags MenuListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    switch (kindAt(index.row())) {
    case menuRow: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    case playlistRow: return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    default: return Qt::ItemIsEnabled;
    }
}

// The one place that builds a menu's drag text: the prefix followed by the menu's id.
QString MenuListModel::payload(const UUID& menu) {
    return QString::fromLatin1(payloadPrefix) + QString::fromStdString(menu.text());
}

// Only the first menu among the indexes is carried. The caller owns the returned data; null means
// that no menu was among them.
QMimeData* MenuListModel::mimeData(const QModelIndexList& indexes) const {
    for (const QModelIndex& index : indexes) {
        const DiscMenu* menu = menuAt(index.row());
        if (!menu) continue;
        auto* data = new QMimeData;
        data->setText(payload(menu->id));
        return data;
    }
    return nullptr;
}

} // namespace tamber::ui
