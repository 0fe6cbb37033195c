#pragma once
// A list model whose rows are named by keys (a kind and an id): handed the new list of keys after
// each change of the project, it emits the removals, moves and insertions that turn the old list
// into the new one, then a change of every row, and never a reset, so the views keep their
// selection and scroll position through every edit.
#include <QAbstractListModel>

#include "model/UUID.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace tamber::ui {

struct RowKey {
    int kind = 0;
    UUID id;
    bool operator==(const RowKey&) const = default;
};

struct RowKeyHash {
    size_t operator()(const RowKey& key) const { return std::hash<UUID>()(key.id) ^ size_t(key.kind); }
};

class KeyedRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    enum Role { KindRole = Qt::UserRole + 1, IdRole };

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(keys_.size()); }
    const std::vector<RowKey>& keys() const { return keys_; }
    // The row of the key; -1 when there is none.
    int rowOf(const RowKey& key) const;
    // Rows are dragged as plain text payloads.
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }

protected:
    // Emits the row-level changes from the present keys to these.
    void setKeys(const std::vector<RowKey>& keys);
    // The roles every keyed list answers alike: the row's kind and id, its title shown and read
    // out (none for the blank row, which offers the Project's settings), and what assistive
    // tools read after the title.
    QVariant sharedData(int row, int role, bool blank, const std::function<QString()>& title,
                        const std::function<QString()>& description) const;

private:
    std::vector<RowKey> keys_;
    // Each key's row, made again at the first look after a change: a list of thousands is
    // asked for rows by key once per row when pictures arrive.
    mutable std::unordered_map<RowKey, int, RowKeyHash> rows_;
    mutable bool rowsStale_ = true;
};

} // namespace tamber::ui
