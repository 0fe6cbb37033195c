/*
 * Keeps a copy of the slideshow and turns its slides into the words, file state and picture of a
 * row. show() replaces the copy and passes the slide ids on as row keys; row() asks for a picture
 * at first need, and arrived() stores it and signals the rows that use it. slide(), row() and
 * words() read the copy untested, so they need a slideshow to be shown.
 */
#include "ui/details/SlideListModel.h"

#include "editor/PictureLoads.h"
#include "model/FileCheck.h"
#include "ui/widgets/StoredField.h"

#include <QLocale>

#include <filesystem>
#include <unordered_set>

namespace tamber::ui {

SlideListModel::SlideListModel(EditorPools& pools, QObject* parent) : KeyedRows(parent), pools_(pools) {}

QString SlideListModel::fitName(SlideFit fit) {
    return fit == SlideFit::fill ? QStringLiteral("Fill") : QStringLiteral("Fit");
}

QString SlideListModel::lengthName(int row) { return QStringLiteral("Length of slide ") + QString::number(row + 1); }

void SlideListModel::show(const Slideshow* slideshow) {
    if (!slideshow) {
        shown_.reset();
        thumbs_.clear();
        setKeys({});
        return;
    }
    // An equal slideshow ends here, so showing it again leaves rows and pictures untouched.
    if (shown_ && shown_->slides == slideshow->slides && shown_->slideLength == slideshow->slideLength &&
        shown_->fit == slideshow->fit)
        return;
    // The copy changes before the keys, so whatever reads a row during setKeys() finds the new
    // slides.
    shown_ = *slideshow;
    std::vector<RowKey> keys;
    keys.reserve(shown_->slides.size());
    std::unordered_set<std::string> paths;
    for (const Slide& s : shown_->slides) {
        keys.push_back({0, s.id});
        paths.insert(s.path);
    }
    // Pictures still in use are kept, so reordering slides loads nothing again.
    std::erase_if(thumbs_, [&](const auto& entry) { return !paths.contains(entry.first); });
    setKeys(keys);
}

SlideListModel::Row SlideListModel::row(int row) const {
    const Slide& s = slide(row);
    Row r = words(row);
    r.missing = !FileCheck::shared().exists(s.path, FileCheck::uptime());
    askThumbnail(s.path);
    if (auto found = thumbs_.find(s.path); found != thumbs_.end()) r.thumb = found->second.picture;
    return r;
}

SlideListModel::Row SlideListModel::words(int row) const {
    const Slide& s = slide(row);
    Row r;
    r.title = QString::number(row + 1) + QStringLiteral(". ") +
              QString::fromStdString(std::filesystem::path(s.path).filename().string());
    r.length = s.duration ? numberText(*s.duration, QLocale(), 1) : QString();
    // Filled in even when the slide has its own length: 4 seconds gives "4.0".
    r.placeholder = QString::asprintf("%.1f", shown_->slideLength);
    r.fit = s.fit ? fitName(*s.fit) : QStringLiteral("Same");
    // These two match the tests in SlideList::moveEarlier() and SlideList::remove(), which refuse
    // the same rows.
    r.earlier = row > 0;
    r.removable = shown_->slides.size() != 1;
    return r;
}

bool SlideListModel::thumbnailAnswered(int row) const {
    auto found = thumbs_.find(slide(row).path);
    // An entry exists from the moment of asking, so finding one is not enough.
    return found != thumbs_.end() && found->second.answered;
}

void SlideListModel::askThumbnail(const std::string& path) const {
    if (thumbs_.contains(path)) return;
    // Entered before the load starts, so repeated paints or a second slide with this file ask only
    // once. A file that gave no picture is not asked for again while its entry stays.
    thumbs_.emplace(path, Thumb{});
    auto* self = const_cast<SlideListModel*>(this);
    PictureLoads::thumbnail(pools_, mailbox_.poster(), path, thumbnailSide,
                            [self, path](QImage picture) { self->arrived(path, std::move(picture)); });
}

void SlideListModel::arrived(const std::string& path, QImage picture) {
    auto found = thumbs_.find(path);
    // Dropped when the slide went while its picture was loading.
    if (found == thumbs_.end() || !shown_) return;
    found->second = {true, std::move(picture)};
    // No stop at the first match: a file used by rows 0 and 3 redraws both.
    for (size_t k = 0; k < shown_->slides.size(); ++k) {
        if (shown_->slides[k].path != path) continue;
        const QModelIndex at = index(int(k));
        emit dataChanged(at, at, {Qt::DecorationRole});
    }
}

// The edit role gives only the slide's own length; empty means none, as SlideList::storeLength()
// reads it back.
QVariant SlideListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !shown_ || index.row() >= int(shown_->slides.size())) return {};
    const int at = index.row();
    // Assistive tools may ask for every row: the words need no file looked at nor picture loaded.
    if (role == Qt::EditRole) return words(at).length;
    return sharedData(at, role, false, [&] { return words(at).title; }, [&] {
        // What a sighted user reads along the row besides the name.
        const Row r = words(at);
        const QString length = r.length.isEmpty() ? r.placeholder + QStringLiteral(" s (the slideshow's)") : r.length + QStringLiteral(" s");
        return QStringLiteral("Length ") + length + QStringLiteral(", Fit: ") + r.fit;
    });
}

Qt::ItemFlags SlideListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Without the editable flag the view's edit() would refuse to open the length field.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

} // namespace tamber::ui
