#pragma once
// The rows of the media list: one per media item in disc order, the "PHOTOSHOP FILES" heading
// and one row per imported Photoshop file when there are any, and the blank row at the end. It
// keeps no project data of its own beyond the copy it last showed; the pictures of the rows come
// from the frame-grab pool and the disc shares from the plan keeper's last plan and problem list.
// A media row's picture is asked for when the row is first drawn; the pictures of the rows not
// in sight are asked for a batch a turn after that, so a list of thousands opens at once.
#include "editor/ListPictures.h"
#include "model/Project.h"
#include "model/Selection.h"
#include "ui/models/DiscShareLogic.h"
#include "ui/models/KeyedRows.h"

#include <QColor>
#include <QImage>
#include <QTimer>

#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class MediaListModel : public KeyedRows {
    Q_OBJECT
public:
    enum Kind { mediaRow, headingRow, photoshopRow, blankRow };

    static constexpr const char* payloadPrefix = "tamber-media:";
    static constexpr int thumbnailSize = 200;

    // One part of a media row's facts line.
    struct Fact {
        QString text;
        QColor colour;  // invalid: the secondary colour
        bool bold = false;
        QString help;
    };
    // What the delegate draws for a row.
    struct Row {
        Kind kind = blankRow;
        QString title;           // "3. Intro", the file's name, the heading
        bool missing = false;    // the title in red
        std::vector<Fact> facts; // a media row's facts; a Photoshop row's one line
        QImage thumb;
        QString placeholder;     // the symbol shown while there is no picture
        bool spaceAbove = false; // the heading under media rows
        std::optional<DiscShareLogic::Line> share;
    };

    explicit MediaListModel(AppModel& model, QObject* parent = nullptr);
    ~MediaListModel() override;

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }

    Row row(int row) const;
    Kind kindAt(int row) const;
    int mediaCount() const;
    const MediaItem* itemAt(int row) const;
    const PhotoshopFile* photoshopAt(int row) const;
    // The selection a click on the row makes (none, the project, for the blank row; nothing at
    // all for the heading), and the row that shows a selection (-1: none).
    std::optional<Selection> selectionAt(int row) const;
    int rowFor(const Selection& selection) const;
    // The media id a "tamber-media:" text names; none for any other text.
    static std::optional<UUID> payloadMedia(const QString& text);
    // Whether every media row has its picture (tests).
    bool thumbnailsArrived() const;

    // Reads the project again and emits the row changes.
    void refresh();

private:
    struct Thumb {
        std::string key;
        bool asked = false;     // the picture for the key is asked for (or came)
        bool answered = false;  // the picture for the key came (possibly none)
        QImage picture;
        FrameGrabPool::Ticket ticket;
    };
    void requestThumbnail(const UUID& id, const std::string& key, const std::function<FrameGrabPool::Ticket(
                                                                        FrameGrabPool::Done)>& start);
    // A media item's picture: wanted when its key changes, asked for when its row is drawn or
    // its turn in the queue comes.
    void wantThumbnail(const UUID& id, const std::string& key);
    void askThumbnail(const UUID& id);
    void askSome();
    std::vector<Fact> facts(const MediaItem& item) const;

    AppModel& model_;
    std::optional<Project> shown_;
    std::unordered_set<UUID> used_;
    std::unordered_map<UUID, int> numbers_;  // each item's number, by the project shown (not by row)
    std::unordered_map<UUID, Thumb> thumbs_;
    std::deque<UUID> queue_;  // media whose pictures are wanted, in list order
    QTimer asking_;
    MainThreadMailbox mailbox_;
};

} // namespace tamber::ui
