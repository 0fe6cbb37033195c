/*
 * Shows the project's media and Photoshop files as one list and turns clicks, menus and drops on
 * it into calls on the model. Selection runs both ways through SelectionSync, while edits go to
 * the model's command objects, whose changes come back as model signals that choose the page and
 * place the Find buttons. Drags over the list reach eventFilter, because it watches the list's
 * viewport; file drags over the rest of the pane reach the pane's own drag handlers. Both ways
 * share targeted_, which the outline reads when it paints, and both end in dropFiles.
 */
#include "ui/lists/MediaPane.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "editor/PhotoshopCommands.h"
#include "ui/lists/ListRowDelegate.h"
#include "ui/lists/RowsView.h"
#include "ui/lists/SelectionSync.h"
#include "ui/models/MediaListModel.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Pane.h"
#include "ui/widgets/FileDrops.h"
#include "ui/widgets/ImportPanels.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamber::ui {

namespace {

// What removes something from the project is marked with the theme's red bin.
void destructive(QAction* action) { action->setIcon(symbolIcon("trash", tamberRed)); }

// The outline drawn over the whole pane while files hover over it.
class DropOutline : public QWidget {
public:
    // Keeps a reference to the pane's flag, not a copy, so setTargeted has only to ask for a
    // repaint. Mouse events pass through, or the outline would block the list beneath it.
    explicit DropOutline(const bool& on, QWidget* parent) : QWidget(parent), on_(on) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!on_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(tamberBlue, 3));
        // The pen is 3 wide and centred on its path, so the path sits 1.5 inside the edge: in a
        // pane 300 wide it runs from 1.5 to 298.5 and the stroke fills 0 to 3 and 297 to 300, with
        // nothing cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    }

private:
    const bool& on_;
};

// Equal stretches above and below keep the picture and text in the middle at any height.
QWidget* emptyNote(QWidget* parent) {
    auto* note = new QWidget(parent);
    auto* column = new QVBoxLayout(note);
    column->addStretch(1);
    auto* picture = new QLabel(note);
    picture->setPixmap(QPixmap::fromImage(symbolImage("film.stack", 30, secondaryText)));
    picture->setAlignment(Qt::AlignHCenter);
    column->addWidget(picture);
    column->addSpacing(8);
    auto* text = new QLabel(QStringLiteral("Drop videos, pictures or Photoshop files here, or click Import Media."), note);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    text->setFont(themeFont(12));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, secondaryText);
    text->setPalette(palette);
    column->addWidget(text);
    column->addStretch(1);
    return note;
}

// The button shows only an icon, so its name is given twice: as a tooltip for the mouse and as an
// accessible name for assistive tools.
QToolButton* importButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(symbolIcon("plus"));
    button->setAutoRaise(true);
    button->setToolTip(QStringLiteral("Import Media"));
    button->setAccessibleName(QStringLiteral("Import Media"));
    return button;
}

} // namespace

// The order in which pages join the stack is fixed: showContent picks them by number, 0 for no
// project, 1 for the note and 2 for the list. It runs last here, once the rows, list and stack it
// uses exist.
MediaPane::MediaPane(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("mediaPane"));
    setAcceptDrops(true);
    rows_ = new MediaListModel(model_, this);
    stack_ = new QStackedWidget;
    stack_->addWidget(new QWidget(stack_));  // no project: nothing under the title
    stack_->addWidget(emptyNote(stack_));
    list_ = new RowsView(stack_);
    list_->setObjectName(QStringLiteral("mediaList"));
    list_->setAccessibleName(QStringLiteral("Media"));
    list_->setModel(rows_);
    stack_->addWidget(list_);
    auto* import = importButton(nullptr);
    connect(import, &QToolButton::clicked, this, [this] { ImportPanels::media(model_, model_.prompter()); });
    pane_ = new Pane(QStringLiteral("Media"), stack_, import, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane_);
    outline_ = new DropOutline(targeted_, this);

    // The two functions translate between row numbers and selections, one in each direction, so
    // SelectionSync needs to know nothing of the media model.
    sync_ = new SelectionSync(model_, *list_,
                              {[this](int row) { return rows_->selectionAt(row); },
                               [this](const Selection& s) { return rows_->rowFor(s); }},
                              this);
    list_->dragEnded = [this] { sync_->dragEnded(); };
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A media row starts its item from the beginning.
        if (rows_->itemAt(index.row()) && model_.playhead() != 0) model_.setPlayhead(0);
    });
    // Does the same as Make Menu in the row's context menu; on a row that is no Photoshop file it
    // does nothing.
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const PhotoshopFile* file = rows_->photoshopAt(index.row()))
            model_.photoshop().makeMenuFromPhotoshop(file->id);
    });
    // exec() returns only when the menu has closed. The menu is a child of the pane, so without
    // deleteLater() each right-click would leave one behind until the pane itself goes.
    list_->contextMenu = [this](int row, const QPoint& global) {
        if (QMenu* menu = contextMenu(row)) {
            menu->exec(global);
            menu->deleteLater();
        }
    };
    // Qt delivers drags over a scrolling view to its viewport, not to the view, so the filter has
    // to sit there.
    list_->viewport()->installEventFilter(this);
    // dropFiles only emits the signal; this connection is what starts the import.
    connect(this, &MediaPane::filesDropped, this,
            [this](const std::vector<std::filesystem::path>& files) { model_.media().importFiles(files); });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rows_, signal, this, &MediaPane::showContent);
    // Changed rows and new layouts can come in bursts and share one later pass. Scrolling,
    // connected below, places the buttons at once, so that they don't trail behind their rows.
    connect(rows_, &QAbstractItemModel::dataChanged, this, &MediaPane::placeFindButtonsSoon);
    connect(list_, &RowsView::laidOut, this, &MediaPane::placeFindButtonsSoon);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &MediaPane::placeFindButtons);
    connect(&model_, &AppModel::projectChanged, this, &MediaPane::showContent);
    showContent();
}

// Picks the page, then places the buttons again, since rows that came or went change which buttons
// are needed and where.
void MediaPane::showContent() {
    const auto& project = model_.openProject();
    if (!project) stack_->setCurrentIndex(0);
    else stack_->setCurrentIndex(rows_->rowCount() == 0 ? 1 : 2);
    placeFindButtons();
}

// The outline is in no layout, so it gets its size here.
void MediaPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    outline_->setGeometry(rect());
    outline_->raise();
    placeFindButtons();
}

QPushButton* MediaPane::findButton(const UUID& item) const {
    auto found = finds_.find(item);
    return found == finds_.end() ? nullptr : found->second;
}

// The flag lets one pass stand for many requests: ten changed rows before the loop is free give
// one timer and one pass. It is cleared before the pass, so a change made during the pass books
// another. With the pane as context, the timer does nothing once the pane is gone.
void MediaPane::placeFindButtonsSoon() {
    if (placingSoon_) return;
    placingSoon_ = true;
    QTimer::singleShot(0, this, [this] {
        placingSoon_ = false;
        placeFindButtons();
    });
}

// Brings finds_ in line with the rows: makes a button for an item that newly misses files, moves
// those that exist, and drops the ones whose item is gone or complete again. Buttons are keyed by
// item id, not by row, so they survive reordering.
void MediaPane::placeFindButtons() {
    std::unordered_set<UUID> wanted;
    for (int row = 0; row < rows_->mediaCount(); ++row) {
        const MediaItem* item = rows_->itemAt(row);
        if (!item || AppModel::missingFiles(*item) == 0) continue;
        wanted.insert(item->id);
        // operator[] adds a null entry for a new id, and the reference lets the button made below
        // go straight into the map.
        QPushButton*& button = finds_[item->id];
        if (!button) {
            // A child of the pane over the list, not of the list's viewport: assistive tools see a
            // list's rows only, and would never reach it there.
            button = new QPushButton(QStringLiteral("Find\u2026"), this);
            button->setAccessibleName(QStringLiteral("Find\u2026 ") + QString::fromStdString(item->name));
            button->setToolTip(QStringLiteral(
                "The file was moved or renamed: find it again (other missing files in the same folder are found too)"));
            button->setFont(themeFont(11));
            button->setStyleSheet(QStringLiteral("QPushButton { padding: 0 4px; }"));
            // Captures the id and looks the item up at the click, since the project may have
            // changed or closed since the button was made. The copy keeps the item valid while
            // findMissing works on the project.
            connect(button, &QPushButton::clicked, this, [this, id = item->id] {
                if (const MediaItem* found = model_.openProject() ? model_.openProject()->mediaItem(id) : nullptr) {
                    const MediaItem copy = *found;
                    model_.findMissing(copy);
                }
            });
        }
        const QRect rect = list_->visualRect(rows_->index(row, 0));
        const QSize size(ListRowDelegate::findWidth, 22);
        // In viewport coordinates. A row at 0, 0 that is 300 wide and 58 high has its right at 299
        // and its centre at 28, so the button is at 227, 17 and measures 64 by 22.
        const QRect place(rect.right() - 8 - size.width(), rect.center().y() - size.height() / 2, size.width(),
                          size.height());
        button->setGeometry(QRect(list_->viewport()->mapTo(this, place.topLeft()), place.size()));
        // The viewport can't clip a child of the pane, so a button that is even partly scrolled
        // out is hidden; otherwise it would lie over the title or the edge.
        button->setVisible(list_->viewport()->rect().contains(place));
        button->raise();
    }
    for (auto it = finds_.begin(); it != finds_.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        // deleteLater() rather than delete, because this pass may be reached from the button's own
        // click. erase() returns the next entry, which keeps the loop valid.
        it->second->deleteLater();
        it = finds_.erase(it);
    }
}

// Headings and the blank row give null. The actions hold ids or copies, not pointers into the
// project, because the project can change while the menu is open.
QMenu* MediaPane::contextMenu(int row) {
    if (const MediaItem* found = rows_->itemAt(row)) {
        const MediaItem item = *found;
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("Make First Play"), this, [this, id = item.id] {
            if (model_.media().confirmFirstPlay(PlayTarget::media(id))) model_.media().setFirstPlay(id);
        });
        if (item.kind == MediaKind::video) {
            menu->addAction(QStringLiteral("Create Chapter Menu from this Video"), this,
                            [this, id = item.id] { model_.menus().createChapterMenu(id); });
            menu->addAction(QStringLiteral("Replace File\u2026"), this, [this, item] {
                const std::string message = "Choose the file to use for \"" + item.name + "\" instead of " +
                                            std::filesystem::path(item.path).filename().string() +
                                            ". Its chapters, In and Out, sound tracks, subtitles and buttons stay.";
                // Without a chosen file nothing is replaced.
                if (auto file = ImportPanels::video(model_.prompter(), message))
                    model_.media().replaceFile(item.id, *file);
            });
        }
        menu->addSeparator();
        destructive(menu->addAction(QStringLiteral("Remove from Project"), this,
                                    [this, id = item.id] { model_.media().deleteMedia(id); }));
        return menu;
    }
    if (const PhotoshopFile* file = rows_->photoshopAt(row)) {
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("Make Menu"), this,
                        [this, id = file->id] { model_.photoshop().makeMenuFromPhotoshop(id); });
        menu->addSeparator();
        destructive(menu->addAction(QStringLiteral("Remove from Project"), this,
                        [this, id = file->id] { model_.photoshop().deletePhotoshop(id); }));
        return menu;
    }
    return nullptr;
}

// For a row 58 high at the top of the viewport the centre is 28: y = 28 still gives the row
// itself, y = 29 the next. Photoshop rows, headings and empty space give the end of the media.
int MediaPane::destinationAt(const QPoint& point) const {
    const QModelIndex index = list_->indexAt(point);
    if (!index.isValid() || !rows_->itemAt(index.row())) return rows_->mediaCount();
    const QRect rect = list_->visualRect(index);
    return point.y() > rect.center().y() ? index.row() + 1 : index.row();
}

// Clears the drop line before any test, so a refused drop leaves no line behind.
bool MediaPane::dropText(const QString& text, QObject* source, const QPoint& point) {
    list_->setDropLine(std::nullopt);
    // Only a row dragged inside this program moves anything: text from elsewhere is no move.
    if (!source || !model_.openProject()) return false;
    const auto id = MediaListModel::payloadMedia(text);
    if (!id) return false;
    const auto from = model_.mediaIndex(*id);
    if (!from) return false;
    // The destination counts rows with the dragged one still in its place: the first item dropped
    // on the lower half of the second gives 2, not 1.
    model_.media().moveMedia({*from}, destinationAt(point));
    return true;
}

void MediaPane::dropFiles(const QMimeData* data, std::optional<QPoint> at) {
    // A drop is not followed by a leave event, so the outline is switched off here.
    setTargeted(false);
    auto files = droppedFiles(data->urls());
    // Subtitle files dropped on a video's row become its subtitles; the rest is imported.
    const QModelIndex row = at ? list_->indexAt(*at) : QModelIndex();
    const MediaItem* video = row.isValid() ? rows_->itemAt(row.row()) : nullptr;
    if (video && video->kind == MediaKind::video) {
        std::vector<std::filesystem::path> subtitles;
        // Moves subtitle files from one list to the other, so no file is both attached and
        // imported. Of three files with one subtitle among them, the video gets one and two are
        // imported. Off a video's row the list stays whole.
        std::erase_if(files, [&](const std::filesystem::path& file) {
            if (!MediaCommands::isSubtitleFile(file)) return false;
            subtitles.push_back(file);
            return true;
        });
        model_.media().addSubtitleFiles(video->id, subtitles);
    }
    if (!files.empty()) emit filesDropped(files);
}

void MediaPane::setTargeted(bool on) {
    // DragMove calls this again and again; only a real change repaints.
    if (targeted_ == on) return;
    targeted_ = on;
    // placeFindButtons raises its buttons, so the outline has to be brought back above them.
    outline_->raise();
    outline_->update();
}

// Takes only files. Row drags carry text and are accepted over the list alone, in eventFilter.
void MediaPane::dragEnterEvent(QDragEnterEvent* event) {
    if (!offersFiles(event->mimeData())) return;
    setTargeted(true);
    event->acceptProposedAction();
}

void MediaPane::dragLeaveEvent(QDragLeaveEvent*) { setTargeted(false); }

void MediaPane::dropEvent(QDropEvent* event) {
    if (!offersFiles(event->mimeData())) return;
    // Passes no point, so there is no row to attach subtitles to and the files are imported.
    dropFiles(event->mimeData());
    event->acceptProposedAction();
}

// Answers the viewport's drag events itself and returns true, which keeps the view's own drag
// handling from seeing them. Other events go on as usual.
bool MediaPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A QDragEnterEvent is a QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QMimeData* data = drag->mimeData();
        if (offersFiles(data)) {
            setTargeted(true);
            drag->acceptProposedAction();
        } else if (drag->source() && data->hasText() && MediaListModel::payloadMedia(data->text())) {
            // Uses the same destinationAt as dropText, so the line shows where the row will land.
            list_->setDropLine(destinationAt(drag->position().toPoint()));
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        setTargeted(false);
        list_->setDropLine(std::nullopt);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        if (offersFiles(data)) {
            dropFiles(data, drop->position().toPoint());
            drop->acceptProposedAction();
        } else if (data->hasText() && dropText(data->text(), drop->source(), drop->position().toPoint())) {
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    case QEvent::Paint:
    case QEvent::Resize:
    default: return QWidget::eventFilter(watched, event);
    }
}

} // namespace tamber::ui
