#pragma once
// The rows of the "Layers" list: the menu's elements, the top layer first, with the Photoshop
// layers not on the menu among them. It keeps the copy of the menu it last showed and emits
// row-level changes, so that a view builds widgets only for the rows in sight, however many
// layers the menu has.
#include "ui/details/DetailsLogic.h"
#include "ui/models/KeyedRows.h"

#include <optional>
#include <vector>

namespace tamber::ui {

class LayerListModel : public KeyedRows {
    Q_OBJECT
public:
    enum Kind { elementRow, offMenuRow };

    using KeyedRows::KeyedRows;

    // Shows the menu's layers (none: no rows) and which of them the selection holds.
    void show(const DiscMenu* menu, const PhotoshopFile* file, const Selection& selection);

    const DiscMenu* menu() const { return menu_ ? &*menu_ : nullptr; }
    const PhotoshopFile* file() const { return file_ ? &*file_ : nullptr; }
    const DetailsLogic::LayerRow& layer(int row) const { return rows_.at(size_t(row)); }
    bool selected(int row) const;

    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::optional<DiscMenu> menu_;
    std::optional<PhotoshopFile> file_;
    std::vector<DetailsLogic::LayerRow> rows_;  // top first, into menu_ and file_
    Selection selection_;
};

} // namespace tamber::ui
