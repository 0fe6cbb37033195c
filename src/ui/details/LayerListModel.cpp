/*
 * Turns a menu and its Photoshop file into rows, the top layer first: show() stores copies, builds
 * the rows on them and hands their keys to setKeys(), while selected() and data() read the result.
 */
#include "ui/details/LayerListModel.h"

#include <algorithm>

namespace tamber::ui {

void LayerListModel::show(const DiscMenu* menu, const PhotoshopFile* file, const Selection& selection) {
    // The rows point into the copies kept here, which are cheap: their lists share storage.
    menu_ = menu ? std::optional(*menu) : std::nullopt;
    file_ = file ? std::optional(*file) : std::nullopt;
    selection_ = selection;
    rows_.clear();
    if (menu_) rows_ = DetailsLogic::layerRows(*menu_, file_ ? &*file_ : nullptr);
    std::reverse(rows_.begin(), rows_.end());
    std::vector<RowKey> keys;
    keys.reserve(rows_.size());
    for (const auto& row : rows_) keys.push_back({row.element ? elementRow : offMenuRow, row.id()});
    // Comes last because data() and layer() read rows_: whoever reacts to the change of keys must
    // find the new rows already there.
    setKeys(keys);
}

bool LayerListModel::selected(int row) const {
    const DetailsLogic::LayerRow& r = layer(row);
    // Off-menu rows are never selected, and a selection made in another menu marks nothing here.
    if (!r.element || !menu_ || selection_.kind != Selection::Kind::elements || selection_.id != menu_->id) return false;
    return std::find(selection_.elements.begin(), selection_.elements.end(), r.id()) != selection_.elements.end();
}

QVariant LayerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const DetailsLogic::LayerRow& r = layer(index.row());
    return sharedData(index.row(), role, false, [&] {
        return QString::fromStdString(r.element ? r.element->name : r.offLayer->name);
    }, [] { return QString(); });
}

} // namespace tamber::ui
