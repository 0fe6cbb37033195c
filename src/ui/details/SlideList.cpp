#include "ui/details/SlideList.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "ui/details/MediaDetailsLogic.h"
#include "ui/details/SlideListAccessible.h"
#include "ui/details/SlideListModel.h"
#include "ui/details/SlideRowDelegate.h"
#include "ui/theme/Colors.h"
#include "ui/widgets/StoredField.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace tamber::ui {

using Part = SlideRowDelegate::Part;

SlideList::SlideList(AppModel& model, QWidget* parent) : QListView(parent), model_(model) {
    installSlideListAccessibility();
    slides_ = new SlideListModel(model_.pools(), this);
    delegate_ = new SlideRowDelegate(*slides_, [this](int row, const QString& typed) { storeLength(row, typed); }, this);
    setModel(slides_);
    setItemDelegate(delegate_);
    setAccessibleName(QStringLiteral("Slides"));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Return types the length, as F2 does.
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { edit(index); });
    // The list is as tall as its rows up to the rows in sight, and never squeezed: the inspector
    // scrolls instead.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(slides_, signal, this, [this] { fitHeight(); });
    fitHeight();
}

void SlideList::showMedia(const UUID& media) {
    if (media != media_) leaveField();
    media_ = media;
    const auto& project = model_.openProject();
    const MediaItem* item = project ? project->mediaItem(media_) : nullptr;
    slides_->show(item && item->slideshow ? &*item->slideshow : nullptr);
}

void SlideList::fitHeight() {
    const int rows = std::clamp(slides_->rowCount(), 1, rowsInSight);
    setFixedHeight(rows * SlideRowDelegate::rowHeight(viewport()->width()) + 2 * frameWidth());
}

void SlideList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (event->oldSize().width() == event->size().width()) return;
    // At another width the rows may change between one line and two. The first width the list
    // gets counts too: its height was reckoned before it had one.
    scheduleDelayedItemsLayout();
    fitHeight();
}

void SlideList::leaveField() {
    // What was typed goes to its own slide before the list turns to another slideshow. The field
    // is closed first: storing changes the project, which shows the list again.
    auto* field = qobject_cast<QLineEdit*>(openEditor());
    if (!field || !editing_.isValid()) return;
    const int row = editing_.row();
    const bool typed = field->isModified();
    const QString text = field->text();
    closeEditor(field, QAbstractItemDelegate::NoHint);
    if (typed) storeLength(row, text);
}

QWidget* SlideList::openEditor() const {
    if (state() != QAbstractItemView::EditingState) return nullptr;
    // A field that has just closed is hidden until it goes.
    for (QLineEdit* field : viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (field->isVisible()) return field;
    return nullptr;
}

void SlideList::storeLength(int row, const QString& typed) {
    if (row < 0 || row >= slides_->rowCount()) return;
    const UUID slide = slides_->slide(row).id;
    // Empty stands for the slideshow's length; a finite number is clamped to 1 … 60 s; anything
    // else is refused.
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        model_.media().setSlideLength(media_, slide, std::nullopt);
        return;
    }
    const auto number = readNumber(text, QLocale());
    if (!number) return;
    model_.media().setSlideLength(media_, slide, MediaDetailsLogic::clampSlideLength(*number));
}

void SlideList::moveEarlier(int row) {
    if (row <= 0 || row >= slides_->rowCount()) return;
    model_.media().moveSlideEarlier(media_, slides_->slide(row).id);
}

void SlideList::remove(int row) {
    if (row < 0 || row >= slides_->rowCount() || slides_->rowCount() == 1) return;
    model_.media().removeSlide(media_, slides_->slide(row).id);
}

void SlideList::setFit(int row, std::optional<SlideFit> fit) {
    if (row < 0 || row >= slides_->rowCount()) return;
    model_.media().setSlideFit(media_, slides_->slide(row).id, fit);
}

void SlideList::addFitChoices(QMenu& menu, int row) {
    const Slideshow* show = slides_->slideshow();
    if (!show) return;
    const std::optional<SlideFit> own = slides_->slide(row).fit;
    auto choice = [&](const QString& text, std::optional<SlideFit> fit) {
        QAction* action = menu.addAction(text, this, [this, row, fit] { setFit(row, fit); });
        action->setCheckable(true);
        action->setChecked(own == fit);
    };
    choice(QStringLiteral("As the slideshow (") + SlideListModel::fitName(show->fit) + ")", std::nullopt);
    for (SlideFit f : {SlideFit(SlideFit::fill), SlideFit(SlideFit::fit)}) choice(SlideListModel::fitName(f), f);
}

bool SlideList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Known before the field takes the focus from the list.
    const QPersistentModelIndex before = editing_;
    editing_ = index;
    if (!QListView::edit(index, trigger, event)) {
        editing_ = before;
        return false;
    }
    const QSignalBlocker quiet(selectionModel());
    selectionModel()->clearCurrentIndex();
    return true;
}

void SlideList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editing_.isValid()) {
        // Tab and Shift+Tab step on from the edited row.
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(editing_, QItemSelectionModel::NoUpdate);
    }
    editing_ = QPersistentModelIndex();
    QListView::closeEditor(editor, hint);
    // Left with a click elsewhere: the keys went with the focus.
    if (!hasFocus() && !editing_.isValid() && selectionModel()) selectionModel()->clearCurrentIndex();
}

void SlideList::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->pos();
    const QModelIndex index = indexAt(event->pos());
    const auto part = index.isValid() ? SlideRowDelegate::partAt(visualRect(index), event->pos()) : std::nullopt;
    // The parts that act do so on release; the press only makes the row current.
    if (part && *part != Part::thumb && *part != Part::name && event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        return;
    }
    QListView::mousePressEvent(event);
}

void SlideList::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    const bool same = index.isValid() && index == indexAt(pressedAt_);
    const auto part = same ? SlideRowDelegate::partAt(visualRect(index), event->pos()) : std::nullopt;
    if (event->button() != Qt::LeftButton || !part || *part == Part::thumb || *part == Part::name) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const int row = index.row();
    switch (*part) {
    case Part::length: edit(index); break;
    case Part::fit: {
        QMenu menu(this);
        addFitChoices(menu, row);
        menu.exec(viewport()->mapToGlobal(SlideRowDelegate::partRect(visualRect(index), Part::fit).bottomLeft()));
        break;
    }
    case Part::earlier: moveEarlier(row); break;
    case Part::remove: remove(row); break;
    default: break;
    }
}

void SlideList::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click on a button is two clicks, not an edit.
    const QModelIndex index = indexAt(event->pos());
    const auto part = index.isValid() ? SlideRowDelegate::partAt(visualRect(index), event->pos()) : std::nullopt;
    if (part && *part != Part::thumb && *part != Part::name) {
        mousePressEvent(event);
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void SlideList::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (row >= 0 && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        event->modifiers() == Qt::NoModifier) {
        remove(row);
        return;
    }
    if (row >= 0 && event->key() == Qt::Key_Up && event->modifiers() == Qt::ControlModifier) {
        moveEarlier(row);
        return;
    }
    QListView::keyPressEvent(event);
}

void SlideList::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid()) return;
    const int row = index.row();
    const SlideListModel::Row shown = slides_->row(row);
    QMenu menu(this);
    addFitChoices(menu, row);
    menu.addSeparator();
    QAction* earlier = menu.addAction(QString::fromUtf8(SlideRowDelegate::earlierHelp), this, [this, row] { moveEarlier(row); });
    earlier->setEnabled(shown.earlier);
    QAction* out = menu.addAction(QString::fromUtf8(SlideRowDelegate::removeHelp), this, [this, row] { remove(row); });
    out->setEnabled(shown.removable);
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                    : viewport()->mapToGlobal(visualRect(index).center());
    menu.exec(at);
}

void SlideList::focusInEvent(QFocusEvent* event) {
    // The keys start from the first row when none is current.
    if (!currentIndex().isValid() && slides_->rowCount() > 0)
        selectionModel()->setCurrentIndex(slides_->index(0), QItemSelectionModel::NoUpdate);
    QListView::focusInEvent(event);
    viewport()->update();
}

void SlideList::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    // A context menu or the row's own length field keeps the row; anything else takes the keys
    // and the current row with them.
    if (event->reason() != Qt::PopupFocusReason && !editing_.isValid() && selectionModel())
        selectionModel()->clearCurrentIndex();
    viewport()->update();
}

void SlideList::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!hasFocus()) return;
    // The keys' row is ringed in blue; the list itself when it has no rows.
    QPainter painter(viewport());
    const QModelIndex current = currentIndex();
    const QRect ring = current.isValid() ? visualRect(current) : viewport()->rect();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tamberBlue, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(ring).adjusted(1, 1, -1, -1), 5, 5);
}

} // namespace tamber::ui
