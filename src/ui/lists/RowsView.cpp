/*
 * Lays out, paints and starts drags for a list whose last row fills the space the others leave.
 * The delegate asks blankHeight() for that row's height through a callback, so a resize has to
 * schedule a new layout. A drag runs from dragStarting through a blocking exec() to dragEnded.
 * Focus events give the list a current row and take it away again, and painting places the ring by
 * that row.
 */
#include "ui/lists/RowsView.h"

#include "ui/lists/RowsAccessible.h"

#include "ui/lists/ListRowDelegate.h"
#include "ui/theme/Colors.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPainter>

namespace tamber::ui {

RowsView::RowsView(QWidget* parent) : QListView(parent) {
    installRowsAccessibility();
    delegate_ = new ListRowDelegate([this] { return blankHeight(); }, this);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

// With a viewport 400 px high and two rows of 44 above the blank one, this gives 400 - 88 = 312.
// The result is not clamped: it reaches zero or less once the other rows fill the viewport.
int RowsView::blankHeight() const {
    if (!model()) return 0;
    int taken = 0;
    const int rows = model()->rowCount();
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, viewport()->width(), 0);
    // Every row but the last, which is the blank row itself.
    for (int row = 0; row + 1 < rows; ++row) taken += delegate_->sizeHint(option, model()->index(row, 0)).height();
    return viewport()->height() - taken;
}

void RowsView::setDropLine(std::optional<int> row) {
    if (dropLine_ == row) return;
    dropLine_ = row;
    viewport()->update();
}

// A row whose top is at 88 gives a line at y 83. Past the last row the top is bottom() + 1,
// because QRect's bottom() is the last pixel inside the rectangle.
QRect RowsView::dropLineRect(int row) const {
    const int rows = model() ? model()->rowCount() : 0;
    int top = 0;
    if (row < rows) top = visualRect(model()->index(row, 0)).top();
    else if (rows > 0) top = visualRect(model()->index(rows - 1, 0)).bottom() + 1;
    return QRect(0, top - 5, viewport()->width(), 3);
}

void RowsView::startDrag(Qt::DropActions actions) {
    const QModelIndexList chosen = selectedIndexes();
    const QModelIndex current = currentIndex();
    const QModelIndex from = current.isValid() ? current : (chosen.isEmpty() ? QModelIndex() : chosen.first());
    // Rows that may not be dragged return before either callback, so dragStarting and dragEnded
    // come in pairs.
    if (!from.isValid() || !(model()->flags(from) & Qt::ItemIsDragEnabled)) return;
    QMimeData* data = model()->mimeData({from});
    if (!data) return;
    if (dragStarting) dragStarting(from.row());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(visualRect(from)));
    // exec() returns only when the drag is over, so the lines after it run for a drop and for a
    // cancelled drag alike.
    drag->exec(actions, Qt::MoveAction);
    setDropLine(std::nullopt);
    if (dragEnded) dragEnded();
}

void RowsView::updateGeometries() {
    // The base class goes first so that listeners to laidOut read settled scroll ranges.
    QListView::updateGeometries();
    emit laidOut();
}

void RowsView::paintEvent(QPaintEvent* event) {
    // The rows are painted first, so the ring and the insertion line lie on top of them.
    QListView::paintEvent(event);
    QPainter painter(viewport());
    if (hasFocus()) {
        const QModelIndex current = currentIndex();
        const QRect ring = current.isValid() ? visualRect(current) : viewport()->rect();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(tamberBlue, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(ring).adjusted(1, 1, -1, -1), 5, 5);
    }
    if (dropLine_) painter.fillRect(dropLineRect(*dropLine_), tamberBlue);
}

void RowsView::focusInEvent(QFocusEvent* event) {
    // The keys start from the selected row; entering a list selects nothing by itself.
    QItemSelectionModel* chosen = selectionModel();
    if (chosen && model() && !chosen->currentIndex().isValid()) {
        const QModelIndexList rows = chosen->selectedIndexes();
        // Without the blocker, currentChanged would reach SelectionSync, which would take it for
        // an arrow key and could change the editor's selection.
        const QSignalBlocker quiet(chosen);
        chosen->setCurrentIndex(rows.isEmpty() ? model()->index(0, 0) : rows.first(), QItemSelectionModel::NoUpdate);
    }
    QListView::focusInEvent(event);
    viewport()->update();
}

// Clearing the current index leaves the selected row marked, and SelectionSync ignores the invalid
// index that this reports.
void RowsView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    // A context menu keeps the row; anything else takes the focus and the current row with it.
    if (event->reason() != Qt::PopupFocusReason && selectionModel()) selectionModel()->clearCurrentIndex();
    viewport()->update();
}

void RowsView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The blank row follows the list's height.
    scheduleDelayedItemsLayout();
}

void RowsView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || !contextMenu) return;
    contextMenu(index.row(), event->globalPos());
}

} // namespace tamber::ui
