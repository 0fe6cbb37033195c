#include "ui/lists/SelectionSync.h"

#include "editor/AppModel.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTimer>

namespace tamber::ui {

SelectionSync::SelectionSync(AppModel& model, QAbstractItemView& view, Rows rows, QObject* parent)
    : QObject(parent), model_(model), view_(view), rows_(std::move(rows)) {
    connect(&model_, &AppModel::selectionChanged, this, &SelectionSync::show);
    // Rows change after the project does; the selected object may have a new row or none.
    QAbstractItemModel* items = view_.model();
    connect(items, &QAbstractItemModel::rowsInserted, this, &SelectionSync::show);
    connect(items, &QAbstractItemModel::rowsRemoved, this, &SelectionSync::show);
    connect(items, &QAbstractItemModel::rowsMoved, this, &SelectionSync::show);
    connect(&view_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { clicked(index.row()); });
    // A press only marks the row: the selection follows on release, so a row dragged onto the canvas
    // or a playlist leaves the viewer and timeline where they are.
    view_.viewport()->installEventFilter(this);
    // Arrow keys move the current row: the selection follows it.
    connect(view_.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (showing_ || pressed_ || !current.isValid() || !view_.hasFocus()) return;
                const auto wanted = rows_.selectionAt(current.row());
                if (wanted && wanted->kind != Selection::Kind::none && rows_.rowFor(model_.selection()) != current.row())
                    model_.setSelection(*wanted);
            });
    // A row selected without the pointer (a screen reader's select action) selects its object.
    connect(view_.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (showing_ || pressed_ || QGuiApplication::mouseButtons() != Qt::NoButton) return;
        const QModelIndexList rows = view_.selectionModel()->selectedIndexes();
        if (rows.size() != 1 || rows.front().row() == rows_.rowFor(model_.selection())) return;
        const auto wanted = rows_.selectionAt(rows.front().row());
        if (wanted && wanted->kind != Selection::Kind::none) model_.setSelection(*wanted);
        else show();
    });
    show();
}

bool SelectionSync::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: pressed_ = true; break;
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        // A release away from the pressed row is no click: the marked row goes back.
        QTimer::singleShot(0, this, &SelectionSync::show);
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void SelectionSync::dragEnded() {
    // The drag took the release: the marked row goes back to what the editor has selected.
    pressed_ = false;
    show();
}

void SelectionSync::clicked(int row) {
    if (auto wanted = rows_.selectionAt(row)) model_.setSelection(*wanted);
    show();
}

void SelectionSync::show() {
    showing_ = true;
    QItemSelectionModel* chosen = view_.selectionModel();
    const int row = rows_.rowFor(model_.selection());
    if (row < 0) {
        chosen->clearSelection();
    } else {
        const QModelIndex index = view_.model()->index(row, 0);
        if (!chosen->isSelected(index) || chosen->selectedIndexes().size() != 1)
            chosen->select(index, QItemSelectionModel::ClearAndSelect);
        // Only the focused list has a current row: assistive tools read it as focused.
        if (view_.hasFocus()) chosen->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else chosen->clearCurrentIndex();
    }
    showing_ = false;
}

} // namespace tamber::ui
