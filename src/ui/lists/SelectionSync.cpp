#include "ui/lists/SelectionSync.h"

#include "editor/AppModel.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QItemSelectionModel>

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
    // Arrow keys move the current row: the selection follows it.
    connect(view_.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (showing_ || !current.isValid() || !view_.hasFocus()) return;
                const auto wanted = rows_.selectionAt(current.row());
                if (wanted && wanted->kind != Selection::Kind::none && rows_.rowFor(model_.selection()) != current.row())
                    model_.setSelection(*wanted);
            });
    // A row selected without the pointer (a screen reader's select action) selects its object.
    connect(view_.selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (showing_ || QGuiApplication::mouseButtons() != Qt::NoButton) return;
        const QModelIndexList rows = view_.selectionModel()->selectedIndexes();
        if (rows.size() != 1 || rows.front().row() == rows_.rowFor(model_.selection())) return;
        const auto wanted = rows_.selectionAt(rows.front().row());
        if (wanted && wanted->kind != Selection::Kind::none) model_.setSelection(*wanted);
        else show();
    });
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
