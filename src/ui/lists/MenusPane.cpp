/*
 * Lists the menus and playlists, offers their context menus and lets menus be reordered by
 * dragging. A drag passes through three steps: startDragging notes the menu's id in dragging_,
 * hover shows the line while the drag is over the list, and dropText checks the drag and asks the
 * model for the move. The viewport's event filter feeds the last two, turning points into row
 * numbers. The first menu keeps its place throughout: it can't be dragged, and nothing is dropped
 * above it.
 */
#include "ui/lists/MenusPane.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "editor/MenuCommands.h"
#include "ui/lists/RowsView.h"
#include "ui/lists/SelectionSync.h"
#include "ui/models/MenuListModel.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Pane.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tamber::ui {

namespace {

// What removes something from the project is marked with the theme's red bin.
void destructive(QAction* action) { action->setIcon(symbolIcon("trash", tamberRed)); }

// The one name serves as tooltip and accessible name, since the button has no text.
QToolButton* iconButton(const QString& symbol, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(symbolIcon(symbol));
    button->setAutoRaise(true);
    button->setToolTip(name);
    button->setAccessibleName(name);
    return button;
}

QWidget* emptyNote(QWidget* parent) {
    auto* text = new QLabel(QStringLiteral("No menus yet. The disc will play the Media straight through."), parent);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setMargin(12);
    text->setFont(themeFont(12));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, secondaryText);
    text->setPalette(palette);
    return text;
}

} // namespace

// Pages are added in the order showContent counts on: blank, note, list. The first call of
// showContent comes last, when rows and stack are ready.
MenusPane::MenusPane(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("menusPane"));
    rows_ = new MenuListModel(model_, this);
    stack_ = new QStackedWidget;
    stack_->addWidget(new QWidget(stack_));
    stack_->addWidget(emptyNote(stack_));
    list_ = new RowsView(stack_);
    list_->setObjectName(QStringLiteral("menuList"));
    list_->setAccessibleName(QStringLiteral("Menus"));
    list_->setModel(rows_);
    stack_->addWidget(list_);

    auto* accessory = new QWidget;
    auto* buttons = new QHBoxLayout(accessory);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    auto* newPlaylist = iconButton("text.badge.plus", QStringLiteral("New Playlist"), accessory);
    auto* newMenu = iconButton("plus", QStringLiteral("New Menu"), accessory);
    buttons->addWidget(newPlaylist);
    buttons->addWidget(newMenu);
    connect(newPlaylist, &QToolButton::clicked, this, [this] { model_.media().addPlaylist(); });
    // Only sets a flag in the window's state; no menu is made here.
    connect(newMenu, &QToolButton::clicked, this, [this] { model_.window().setShowNewMenu(true); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Pane(QStringLiteral("Menus"), stack_, accessory, this));

    sync_ = new SelectionSync(model_, *list_,
                              {[this](int row) { return rows_->selectionAt(row); },
                               [this](const Selection& s) { return rows_->rowFor(s); }},
                              this);
    // Runs before the drag's events arrive at the viewport: hover and dropText refuse a drag for
    // which no menu was noted.
    list_->dragStarting = [this](int row) { startDragging(row); };
    list_->dragEnded = [this] { sync_->dragEnded(); };
    list_->contextMenu = [this](int row, const QPoint& global) {
        // The menu belongs to the pane, so it is deleted after each use instead of piling up among
        // the pane's children.
        if (QMenu* menu = contextMenu(row)) {
            menu->exec(global);
            menu->deleteLater();
        }
    };
    list_->viewport()->installEventFilter(this);
    connect(&model_, &AppModel::projectChanged, this, &MenusPane::showContent);
    showContent();
}

// The project is tested first: with none open the page stays blank, and the note about having no
// menus is kept for an open project.
void MenusPane::showContent() {
    if (!model_.openProject()) stack_->setCurrentIndex(0);
    else stack_->setCurrentIndex(rows_->empty() ? 1 : 2);
}

QMenu* MenusPane::contextMenu(int row) {
    if (const DiscMenu* found = rows_->menuAt(row)) {
        // The actions keep the id, not the pointer, which could be stale by the time one is
        // chosen.
        const UUID id = found->id;
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("Make First Play"), this, [this, id] {
            const PlayTarget target = PlayTarget::menu(id);
            // The project is tested after the confirmation returns, so nothing is set if none is
            // open by then.
            if (model_.media().confirmFirstPlay(target) && model_.openProject()) model_.media().setFirstPlay(target);
        });
        menu->addAction(QStringLiteral("Duplicate"), this, [this, id] { model_.menus().duplicateMenu(id); });
        menu->addSeparator();
        destructive(menu->addAction(QStringLiteral("Delete Menu"), this, [this, id] { model_.menus().deleteMenu(id); }));
        return menu;
    }
    if (const Playlist* found = rows_->playlistAt(row)) {
        const UUID id = found->id;
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("Make First Play"), this, [this, id] {
            // A playlist that can't be First Play is turned down before the confirmation, with the
            // reason in the status and a beep.
            if (auto problem = model_.media().firstPlayProblem(id)) {
                model_.setStatus(*problem);
                model_.prompter().beep();
                return;
            }
            const PlayTarget target = PlayTarget::playlist(id);
            if (model_.media().confirmFirstPlay(target) && model_.openProject()) model_.media().setFirstPlay(target);
        });
        menu->addSeparator();
        destructive(menu->addAction(QStringLiteral("Delete Playlist"), this,
                                    [this, id] { model_.media().deletePlaylist(id); }));
        return menu;
    }
    return nullptr;
}

void MenusPane::startDragging(int row) {
    // The Main Menu always stays at the top: its drag moves nothing.
    if (row <= 0) return;
    // A playlist or heading notes nothing here, so dragging_ is set for menus only.
    if (const DiscMenu* menu = rows_->menuAt(row)) dragging_ = menu->id;
}

// A menu row stands for its own place, whichever half of it the pointer is on, and the blank row
// for the end, so 3 menus give 3 there. Playlists, headings and -1 (no row) take no drop.
std::optional<int> MenusPane::dropIndex(int row) const {
    if (rows_->menuAt(row)) return row;
    if (row >= 0 && rows_->kindAt(row) == MenuListModel::blankRow) return rows_->menuCount();
    return std::nullopt;
}

// Returns whether the drag may be dropped here, and takes the line away when it may not. A drag
// from another program has no source and is refused.
bool MenusPane::hover(int row, QObject* source) {
    const auto index = dropIndex(row);
    if (!dragging_ || !source || !index) {
        list_->setDropLine(std::nullopt);
        return false;
    }
    // The line never goes above the Main Menu.
    const int at = std::max(*index, 1);
    // With 3 menus in a list of 6 rows, row 0 gives a line at 1 and row 2 a line at 2. The blank
    // row gives 3, which is past the last menu, so the line goes to row 5, the last one.
    list_->setDropLine(at < rows_->menuCount() ? at : rows_->rowCount() - 1);
    return true;
}

// Leaves dragging_ set, so a drag that goes out of the list and comes back can still be dropped.
void MenusPane::leave() { list_->setDropLine(std::nullopt); }

bool MenusPane::dropText(const QString& text, QObject* source, int row) {
    const std::optional<UUID> dragged = dragging_;
    // Cleared before any test, so taken or refused, one drag gets one drop.
    dragging_.reset();
    list_->setDropLine(std::nullopt);
    const auto index = dropIndex(row);
    if (!dragged || !source || !index || !model_.openProject()) return false;
    // The text has to name the very menu that startDragging noted; text from any other drag moves
    // nothing.
    if (text != MenuListModel::payload(*dragged)) return false;
    const auto from = model_.menuIndex(*dragged);
    if (!from || *from == 0) return false;
    // Held to 1 or more, as in hover: the third menu dropped on the first row goes to 1, just
    // below the Main Menu.
    model_.menus().moveMenus({*from}, std::max(*index, 1));
    return true;
}

// Returning true for the drag events keeps the view's own handling out; the rest passes through.
bool MenusPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched != list_->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QModelIndex index = list_->indexAt(drag->position().toPoint());
        // A point on no row becomes -1, for which hover clears the line and refuses.
        if (drag->mimeData()->hasText() && hover(index.isValid() ? index.row() : -1, drag->source())) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave: leave(); return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QModelIndex index = list_->indexAt(drop->position().toPoint());
        const QMimeData* data = drop->mimeData();
        // Called even for a drop without text, so that dragging_ and the line are cleared in that
        // case too.
        if (dropText(data->hasText() ? data->text() : QString(), drop->source(), index.isValid() ? index.row() : -1)) {
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

} // namespace tamber::ui
