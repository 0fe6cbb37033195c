/*
 * Keeps a copy of the project and turns it into keyed rows, pictures and facts for the media list.
 * Each project change runs refresh, which replaces the copy, renumbers the items, queues the
 * pictures wanted and only then hands the new keys to the base class, whose signals make views
 * read the rows again. Media pictures are asked for by drawing a row or by a timer working through
 * the queue, Photoshop pictures at once in refresh. Answers come back through the mailbox and are
 * matched by id and key, so a late one for a replaced key is dropped.
 */
#include "ui/models/MediaListModel.h"

#include "editor/AppModel.h"
#include "editor/PlanKeeper.h"
#include "model/Coding.h"
#include "model/FormatTime.h"
#include "model/Words.h"
#include "ui/theme/Colors.h"

#include <QMimeData>
#include <QRegularExpression>

namespace tamber::ui {

namespace {

// The heading and the blank row have one row each: their ids are fixed.
const UUID headingID = UUID::random();
const UUID blankID = UUID::random();

QString qText(const std::string& text) { return QString::fromStdString(text); }

QString counted(size_t count, const char* noun) { return QString::fromStdString(plural(std::int64_t(count), noun)); }

// The picture a Photoshop row shows: its preview, else its background layer's image.
std::optional<std::string> photoshopPicture(const PhotoshopFile& file) {
    // A set preview wins even if the file also has a background image; with neither, the row keeps
    // its placeholder.
    if (file.preview) return *file.preview;
    if (const PhotoshopLayer* background = file.background())
        if (const std::string* path = background->kind.imagePath()) return *path;
    return std::nullopt;
}

} // namespace

MediaListModel::MediaListModel(AppModel& model, QObject* parent)
    : KeyedRows(parent), model_(model), mailbox_(this) {
    asking_.setSingleShot(true);
    // An interval of zero fires when the event loop next gets its turn, so pending events are
    // handled between two batches.
    asking_.setInterval(0);
    connect(&asking_, &QTimer::timeout, this, &MediaListModel::askSome);
    connect(&model_, &AppModel::projectChanged, this, &MediaListModel::refresh);
    // A new plan changes the shares but not which rows there are, so a redraw is enough and the
    // keys stay.
    connect(&model_.plan(), &PlanKeeper::planChanged, this, [this] {
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
    });
    // Fills the list at once, as the signal only tells of later changes.
    refresh();
}

MediaListModel::~MediaListModel() {
    // Closed first because the answers posted to it capture this and reach into thumbs_.
    mailbox_.close();
    thumbs_.clear();  // withdraws every waiting picture before the rest goes
}

void MediaListModel::refresh() {
    // The copy, the used ids and the numbers must all be renewed before setKeys, because its
    // signals can make a view call row() while the keys are still changing.
    shown_ = model_.openProject();
    used_ = shown_ ? shown_->usedMediaIDs() : std::unordered_set<UUID>{};
    std::vector<RowKey> keys;
    std::unordered_set<UUID> live;
    numbers_.clear();
    if (shown_) {
        for (const MediaItem& item : shown_->media) {
            // The right side is evaluated first, so the first item meets an empty map and gets 1.
            // The number less one is the item's index in shown_->media, which itemAt and
            // askThumbnail rely on.
            numbers_[item.id] = int(numbers_.size()) + 1;
            keys.push_back({mediaRow, item.id});
            live.insert(item.id);
            // A new path, or another first slide in a slideshow, changes the key and so marks the
            // picture as wanted again; a new name does not.
            std::string key = item.id.text() + item.path;
            if (item.slideshow && !item.slideshow->slides.empty()) key += item.slideshow->slides.front().path;
            wantThumbnail(item.id, key);
        }
        const auto& files = shown_->photoshop;
        if (files && !files->empty()) {
            keys.push_back({headingRow, headingID});
            for (const PhotoshopFile& file : *files) {
                keys.push_back({photoshopRow, file.id});
                live.insert(file.id);
                // Any change of the record looks for its picture again.
                // Written with replacement characters where a path is not valid UTF-8.
                const std::string key = std::to_string(std::hash<std::string>()(
                    encodeValue(file).dump(-1, ' ', false, Json::error_handler_t::replace)));
                const auto path = photoshopPicture(file);
                requestThumbnail(file.id, key, [path](FrameGrabPool::Done done) {
                    // A file without a picture still answers, with a null image, so that it ends
                    // up marked as answered and later refreshes with the same key leave it alone.
                    if (!path) {
                        done(QImage());
                        return FrameGrabPool::Ticket();
                    }
                    return FrameGrabPool::shared().request("picture:" + *path, [path] {
                        return ImageCache::shared().image(*path, thumbnailSize);
                    }, std::move(done));
                });
            }
        }
        // The blank row only follows other rows; an empty project gives a list of no rows.
        if (!keys.empty()) keys.push_back({blankRow, blankID});
        // The shares the rows show come from rates the videos' busyness sets.
        model_.plan().measureBusyness();
    }
    // A row that went takes its waiting picture with it: the grab is dropped unless it runs.
    std::erase_if(thumbs_, [&](const auto& entry) { return !live.contains(entry.first); });
    setKeys(keys);
    // The queue may still hold ids of items that have gone; askThumbnail passes over them.
    if (!queue_.empty()) asking_.start();
}

void MediaListModel::wantThumbnail(const UUID& id, const std::string& key) {
    Thumb& thumb = thumbs_[id];
    if (thumb.key == key) return;  // asked for already, or waiting in the queue
    thumb.key = key;
    thumb.asked = thumb.answered = false;
    queue_.push_back(id);
}

// Reached from both row() and the queue. Whichever comes first sets the asked flag, and the second
// call returns at once; an id queued twice is harmless for the same reason. An id that is no
// longer in the project has no number and is skipped.
void MediaListModel::askThumbnail(const UUID& id) {
    auto found = thumbs_.find(id);
    const auto number = numbers_.find(id);
    if (found == thumbs_.end() || found->second.asked || number == numbers_.end() || !shown_) return;
    found->second.asked = true;
    const MediaItem& item = shown_->media[size_t(number->second - 1)];
    requestThumbnail(id, found->second.key, [item](FrameGrabPool::Done done) {
        return mediaThumbnailLater(item, thumbnailSize, std::move(done));
    });
}

void MediaListModel::askSome() {
    // A batch a turn: each ask stats the file for its cache key.
    constexpr int batch = 100;
    // With 250 ids waiting, three turns take 100, 100 and 50. An id already asked for by drawing
    // its row still uses up a place in the batch.
    for (int asked = 0; asked < batch && !queue_.empty(); ++asked) {
        askThumbnail(queue_.front());
        queue_.pop_front();
    }
    if (!queue_.empty()) asking_.start();
}

// Runs start at once and keeps the ticket it returns, which stands for the waiting request. The
// callback captures the id and key by value instead of the Thumb, since refresh may erase that
// entry before the answer comes.
void MediaListModel::requestThumbnail(const UUID& id, const std::string& key,
                                      const std::function<FrameGrabPool::Ticket(FrameGrabPool::Done)>& start) {
    Thumb& thumb = thumbs_[id];
    if (thumb.key == key && (thumb.ticket || thumb.answered)) return;
    thumb.key = key;
    thumb.answered = false;
    // The old picture stays until the new one is there.
    thumb.ticket = start([post = mailbox_.poster(), this, id, key](const QImage& picture) {
        post([this, id, key, picture] {
            auto found = thumbs_.find(id);
            if (found == thumbs_.end() || found->second.key != key) return;
            found->second.picture = picture;
            found->second.answered = true;
            found->second.ticket.reset();
            // The id alone does not tell whether it names a media item or a Photoshop file, so
            // both kinds of key are tried; the row may also have moved since the picture was asked
            // for.
            const int at = rowOf({mediaRow, id}) >= 0 ? rowOf({mediaRow, id}) : rowOf({photoshopRow, id});
            if (at >= 0) emit dataChanged(index(at), index(at));
        });
    });
}

// A null picture counts as not arrived, even when the request was answered. Photoshop rows are not
// looked at, and with no project there is nothing to wait for.
bool MediaListModel::thumbnailsArrived() const {
    if (!shown_) return true;
    for (const MediaItem& item : shown_->media) {
        auto found = thumbs_.find(item.id);
        if (found == thumbs_.end() || found->second.picture.isNull()) return false;
    }
    return true;
}

// A row out of range passes for the blank row, so selectionAt(-1) gives the empty selection and
// itemAt(-1) gives null.
MediaListModel::Kind MediaListModel::kindAt(int row) const {
    if (row < 0 || row >= rowCount()) return blankRow;
    return Kind(keys()[size_t(row)].kind);
}

int MediaListModel::mediaCount() const { return shown_ ? int(shown_->media.size()) : 0; }

// The pointer reaches into shown_, so it must not be kept past the next refresh.
const MediaItem* MediaListModel::itemAt(int row) const {
    if (kindAt(row) != mediaRow || !shown_) return nullptr;
    // Each row is asked for on every pass over the list: the item's number finds it at once,
    // where a search by id would make every pass grow with the square of the items.
    const auto number = numbers_.find(keys()[size_t(row)].id);
    // While setKeys is still removing rows, a key can name an item that the new copy no longer
    // has.
    if (number == numbers_.end()) return nullptr;
    return &shown_->media[size_t(number->second - 1)];
}

const PhotoshopFile* MediaListModel::photoshopAt(int row) const {
    if (kindAt(row) != photoshopRow || !shown_ || !shown_->photoshop) return nullptr;
    for (const PhotoshopFile& file : *shown_->photoshop)
        if (file.id == keys()[size_t(row)].id) return &file;
    return nullptr;
}

// Besides the heading, a row whose item has just gone also gives no selection at all.
std::optional<Selection> MediaListModel::selectionAt(int row) const {
    if (const MediaItem* item = itemAt(row)) return Selection::media(item->id);
    if (const PhotoshopFile* file = photoshopAt(row)) return Selection::photoshop(file->id);
    if (kindAt(row) == blankRow) return Selection::none();
    return std::nullopt;
}

// The empty selection gives -1, not the blank row.
int MediaListModel::rowFor(const Selection& selection) const {
    switch (selection.kind) {
    case Selection::Kind::media: return rowOf({mediaRow, selection.id});
    case Selection::Kind::photoshop: return rowOf({photoshopRow, selection.id});
    default: return -1;
    }
}

// The order here is also the order in which data() joins the texts for assistive tools.
std::vector<MediaListModel::Fact> MediaListModel::facts(const MediaItem& item) const {
    std::vector<Fact> line;
    line.push_back({qText(formatTime(item.duration())), {}, false, {}});
    if (item.kind == MediaKind::slideshow) {
        line.push_back({QString::number(item.slideshow ? item.slideshow->slides.size() : 0) + " slides", {}, false, {}});
    } else {
        const QString size = QString::number(item.info.width) + QChar(0x00D7) + QString::number(item.info.height);
        line.push_back({size, {}, false, {}});
    }
    const auto chapters = item.chapterTimes();
    // A single chapter is not worth a fact; the count shows from two up.
    if (chapters.size() >= 2) line.push_back({QString::number(chapters.size()) + " ch", {}, false, {}});
    if (shown_ && shown_->firstPlay == PlayTarget::media(item.id))
        line.push_back({QStringLiteral("FIRST PLAY"), systemYellow, true, {}});
    // A slideshow can lack several files, so it shows how many, such as "3 MISSING"; other items
    // show only the word.
    if (const int missing = AppModel::missingFiles(item); missing > 0) {
        const QString text = item.kind == MediaKind::slideshow ? QString::number(missing) + " MISSING" : "MISSING";
        line.push_back({text, tamberRed, true, {}});
    }
    if (!used_.contains(item.id))
        line.push_back({QStringLiteral("NOT ON DISC"), systemOrange, true,
                        QStringLiteral("No menu, playlist or End Action plays this, so it is left off the disc and "
                                       "out of its size. Make a button for it to put it on.")});
    return line;
}

MediaListModel::Row MediaListModel::row(int at) const {
    Row row;
    row.kind = kindAt(at);
    // itemAt found the item through numbers_, so the at() below cannot throw.
    if (const MediaItem* item = itemAt(at)) {
        // Numbered by the project, not by the row: while rows move the two differ for a moment.
        row.title = QString::number(numbers_.at(item->id)) + ". " + qText(item->name);
        row.missing = AppModel::missingFiles(*item) > 0;
        row.facts = facts(*item);
        row.placeholder = item->kind == MediaKind::slideshow ? "photo.stack" : "film";
        // Drawing a row is what asks for its picture first.
        const_cast<MediaListModel*>(this)->askThumbnail(item->id);
        // The image is null until the answer comes; the dataChanged sent then has the row drawn
        // again with it.
        if (auto found = thumbs_.find(item->id); found != thumbs_.end()) row.thumb = found->second.picture;
        // Held in a local so that the raw pointer passed on stays valid during the call; it may be
        // null before the first plan.
        const auto plan = model_.plan().plan();
        row.share = DiscShareLogic::line(*item, used_.contains(item->id), shown_->discSize, plan.get(),
                                         model_.plan().problems());
    } else if (const PhotoshopFile* file = photoshopAt(at)) {
        row.title = qText(file->name);
        QString line = "Photoshop \u00b7 " + counted(file->placeable().size(), "layer");
        // Counts the menus that were made from this file, by its id.
        size_t menus = 0;
        for (const DiscMenu& menu : shown_->menus)
            if (menu.photoshop == file->id) ++menus;
        if (menus > 0) line += " \u00b7 " + counted(menus, "menu");
        row.facts.push_back({line, {}, false, {}});
        row.placeholder = "square.3.layers.3d";
        if (auto found = thumbs_.find(file->id); found != thumbs_.end()) row.thumb = found->second.picture;
    } else if (row.kind == headingRow) {
        row.title = QStringLiteral("PHOTOSHOP FILES");
        row.spaceAbove = mediaCount() > 0;
    }
    return row;
}

QVariant MediaListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int at = index.row();
    // The two lambdas run only for the roles that need them. Each builds the whole row, so asking
    // for a media row's title also asks for its picture.
    return sharedData(at, role, kindAt(at) == blankRow, [&] { return row(at).title; }, [&] {
        QStringList parts;
        for (const Fact& fact : row(at).facts) parts << fact.text;
        return parts.join(QString::fromUtf8(" \u00b7 "));
    });
}

// Only media rows can be dragged. The heading and the blank row are enabled but cannot be
// selected.
Qt::ItemFlags MediaListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    switch (kindAt(index.row())) {
    case mediaRow: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    case photoshopRow: return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    default: return Qt::ItemIsEnabled;
    }
}

// Carries one item, the first media row among the indexes, even if several are given. The caller
// takes ownership of the data; null means there is nothing to drag.
QMimeData* MediaListModel::mimeData(const QModelIndexList& indexes) const {
    for (const QModelIndex& index : indexes) {
        const MediaItem* item = itemAt(index.row());
        if (!item) continue;
        auto* data = new QMimeData;
        data->setText(QString::fromLatin1(payloadPrefix) + QString::fromStdString(item->id.text()));
        return data;
    }
    return nullptr;
}

// The prefix is written out in the pattern, so it must change together with payloadPrefix. The hex
// digits must be upper case; the pattern is compiled once, on first use.
std::optional<UUID> MediaListModel::payloadMedia(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        "^tamber-media:([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"));
    const auto match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return UUID::parse(match.captured(1).toStdString());
}

} // namespace tamber::ui
