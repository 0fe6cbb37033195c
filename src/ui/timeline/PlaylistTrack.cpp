/*
 * Shows one playlist as a sideways-scrolling row of cards with a chevron after each, closed by an
 * end tile, and takes media dropped on it. The constructor builds the parts that stay (scroll
 * area, row, hint, end tile), then refresh() lays the row out from the open project and does so
 * again on every later call. Card buttons and dropText() send commands to the model and don't
 * touch the row themselves, so a change shows once the owner calls refresh() again. The drag
 * handlers share one flag, which paintEvent() turns into a frame.
 */
#include "ui/timeline/PlaylistTrack.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "ui/models/MediaListModel.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/timeline/PlaylistCard.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tamber::ui {

namespace {

QLabel* chevron(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(symbolImage(QStringLiteral("chevron.right"), 11, secondaryText)));
    return label;
}

} // namespace

PlaylistTrack::PlaylistTrack(AppModel& model, const UUID& playlist, QWidget* parent)
    : QWidget(parent), model_(model), playlist_(playlist) {
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("Playlist items"));
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);  // the cards' buttons take the keyboard
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAccessibleName(QStringLiteral("Playlist strip"));
    scroll_->horizontalScrollBar()->setAccessibleName(QStringLiteral("Scroll the playlist"));
    // The drop frame is painted on this widget, which lies beneath the scroll area, so neither the
    // viewport nor the row may fill its background or the frame would be covered.
    scroll_->viewport()->setAutoFillBackground(false);
    row_ = new QWidget;
    row_->setAutoFillBackground(false);
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(10, 8, 10, 8);
    rowLayout_->setSpacing(6);
    rowLayout_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    scroll_->setWidget(row_);
    fill->addWidget(scroll_);

    // The hint and the end tile are made once as children of the row. refresh() puts them in and
    // out of the layout and shows or hides them, but does not delete them.
    hint_ = new QLabel(QStringLiteral("Drag Media rows here, or click Add."), row_);
    hint_->setFont(themeFont(12));
    hint_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140); padding: 0 10px;"));
    end_ = new QWidget(row_);
    end_->setFixedWidth(90);
    auto* endColumn = new QVBoxLayout(end_);
    endColumn->setContentsMargins(0, 0, 0, 0);
    endColumn->setSpacing(3);
    auto* symbol = new QLabel(end_);
    symbol->setPixmap(QPixmap::fromImage(symbolImage(QStringLiteral("arrow.uturn.backward"), 16, tamberBlue)));
    symbol->setAlignment(Qt::AlignHCenter);
    endTitle_ = new QLabel(end_);
    endTitle_->setFont(themeFont(10));
    endTitle_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,140);"));
    endTitle_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    endTitle_->setWordWrap(true);
    // Room for two wrapped lines and 2 px more; a longer title is cut off instead of making the
    // row taller.
    endTitle_->setMaximumHeight(2 * QFontMetrics(endTitle_->font()).lineSpacing() + 2);
    endColumn->addWidget(symbol);
    endColumn->addWidget(endTitle_);

    refresh();
}

// Walks the layout, not the map: the map sorts its keys as text, so "10-…" comes before "2-…".
// Chevrons, the end tile and the stretch fail the cast and are skipped.
std::vector<PlaylistCard*> PlaylistTrack::cards() const {
    std::vector<PlaylistCard*> list;
    for (int i = 0; i < rowLayout_->count(); ++i)
        if (auto* card = qobject_cast<PlaylistCard*>(rowLayout_->itemAt(i)->widget())) list.push_back(card);
    return list;
}

// Empties the layout, which deletes the layout items but not their widgets, then fills it again
// position by position. Cards found under their old key are reused, and what is left in cards_
// afterwards is thrown away.
void PlaylistTrack::refresh() {
    while (rowLayout_->count() > 0) delete rowLayout_->takeAt(0);
    // Later, not now: a card's own button may be what changed the playlist.
    for (QWidget* c : chevrons_) {
        // Hidden at once, because the deletion waits for the event loop and the old arrow would
        // stay visible until then.
        c->hide();
        c->deleteLater();
    }
    chevrons_.clear();
    const auto& project = model_.openProject();
    const Playlist* list = project ? project->playlist(playlist_) : nullptr;
    std::map<QString, PlaylistCard*> kept;
    if (list) {
        hint_->setVisible(list->items.empty());
        if (list->items.empty()) rowLayout_->addWidget(hint_);
        const int n = int(list->items.size());
        for (int k = 0; k < n; ++k) {
            const MediaItem* item = project->mediaItem(list->items[size_t(k)]);
            if (!item) continue;  // keeps its place: numbers and moves count positions
            // The position is part of the key, so the same media listed twice gets two cards.
            // Swapping A and B turns "0-A", "1-B" into "0-B", "1-A", and both cards are built
            // anew.
            const QString key = QString::number(k) + QLatin1Char('-') + QString::fromStdString(item->id.text());
            PlaylistCard::Action left, right;
            // The actions hold the position, so they fit this layout of the row alone. The first
            // position gets no left action and the last no right one.
            if (k >= 1) left = [this, k] { model_.media().movePlaylistItem(playlist_, k, MediaCommands::Turn::earlier); };
            if (k + 1 < n) right = [this, k] { model_.media().movePlaylistItem(playlist_, k, MediaCommands::Turn::later); };
            PlaylistCard::Action remove = [this, k] { model_.media().takeOutOfPlaylist(playlist_, k); };
            PlaylistCard* card;
            if (auto found = cards_.find(key); found != cards_.end()) {
                card = found->second;
                cards_.erase(found);
                // A kept card needs new actions too: the second of two cards has no right action
                // until a third item is added behind it.
                card->update(*item, left, right, remove);
            } else {
                card = new PlaylistCard(model_, *item, k + 1, left, right, remove, row_);
            }
            kept[key] = card;
            rowLayout_->addWidget(card);
            auto* arrow = chevron(row_);
            chevrons_.push_back(arrow);
            rowLayout_->addWidget(arrow);
        }
        endTitle_->setText(QString::fromStdString(list->endAction.title(*project)));
        rowLayout_->addWidget(end_);
        rowLayout_->addStretch(1);
        end_->show();
    } else {
        // These are no longer in the layout, so they would stay visible at their old place. With
        // nothing kept, the loop below removes every card.
        hint_->hide();
        end_->hide();
    }
    for (auto& [key, card] : cards_) {
        card->hide();
        card->deleteLater();
    }
    cards_ = std::move(kept);
    // A widget made after its parent came on screen starts hidden, so new cards and arrows are
    // shown explicitly.
    for (auto& [key, card] : cards_) card->show();
    for (QWidget* c : chevrons_) c->show();
}

bool PlaylistTrack::dropText(const QString& text, QObject* source) {
    // Only our own widgets drag media rows; text from other programs is not ours to read.
    if (!source) return false;
    // Lines that name no media are skipped. Of five lines with two media ids, two are added and
    // the drop counts as taken, whatever the limit then makes of them.
    std::vector<UUID> media;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (auto id = MediaListModel::payloadMedia(line.trimmed())) media.push_back(*id);
    if (media.empty()) return false;
    // Each item its own call: its own undo step and its own test of the limit.
    for (const UUID& id : media) model_.media().addToPlaylist(playlist_, {id});
    return true;
}

void PlaylistTrack::setTargeted(bool on) {
    if (targeted_ == on) return;
    targeted_ = on;
    update();
}

// Tests for text alone; whether a line names media is settled in dropText() when the drop comes.
void PlaylistTrack::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) {
        setTargeted(true);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void PlaylistTrack::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText()) event->acceptProposedAction();
    else event->ignore();
}

void PlaylistTrack::dragLeaveEvent(QDragLeaveEvent*) { setTargeted(false); }

void PlaylistTrack::dropEvent(QDropEvent* event) {
    // A drop is not followed by a leave event, so the frame has to be switched off here.
    setTargeted(false);
    const QMimeData* data = event->mimeData();
    if (!data->hasText()) return event->ignore();
    if (dropText(data->text(), event->source())) {
        // Reports a copy whatever was proposed, so the source has no reason to remove its rows as
        // moved.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PlaylistTrack::paintEvent(QPaintEvent*) {
    if (!targeted_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tamberBlue, 3));
    p.setBrush(Qt::NoBrush);
    // The 3 px pen is centred on the path, so insetting by half of it keeps the stroke inside: on
    // a 200 px width the path runs from 1.5 to 198.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
}

} // namespace tamber::ui
