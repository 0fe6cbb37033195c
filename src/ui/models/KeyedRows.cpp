#include "ui/models/KeyedRows.h"

#include <algorithm>
#include <unordered_set>

namespace tamber::ui {

namespace {

struct KeyHash {
    size_t operator()(const RowKey& key) const { return std::hash<UUID>()(key.id) ^ size_t(key.kind); }
};

} // namespace

QVariant KeyedRows::sharedData(int row, int role, bool blank, const std::function<QString()>& title,
                               const std::function<QString()>& description) const {
    switch (role) {
    case KindRole: return keys_[size_t(row)].kind;
    case IdRole: return QString::fromStdString(keys_[size_t(row)].id.text());
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return blank ? QString() : title();
    case Qt::AccessibleDescriptionRole: return description();
    case Qt::ToolTipRole: return blank ? QVariant(QStringLiteral("Click to show the Project settings")) : QVariant();
    default: return {};
    }
}

int KeyedRows::rowOf(const RowKey& key) const {
    auto found = std::find(keys_.begin(), keys_.end(), key);
    return found == keys_.end() ? -1 : int(found - keys_.begin());
}

void KeyedRows::setKeys(const std::vector<RowKey>& keys) {
    const std::unordered_set<RowKey, KeyHash> wanted(keys.begin(), keys.end());
    // Removals, from the bottom up so the rows above keep their numbers.
    for (int row = int(keys_.size()) - 1; row >= 0; --row) {
        if (wanted.contains(keys_[size_t(row)])) continue;
        beginRemoveRows({}, row, row);
        keys_.erase(keys_.begin() + row);
        endRemoveRows();
    }
    // Moves: what is left holds only wanted keys; put them in the new relative order.
    const std::unordered_set<RowKey, KeyHash> present(keys_.begin(), keys_.end());
    std::vector<RowKey> order;
    for (const RowKey& key : keys)
        if (present.contains(key)) order.push_back(key);
    for (size_t at = 0; at < order.size(); ++at) {
        if (keys_[at] == order[at]) continue;
        const auto from = size_t(std::find(keys_.begin() + long(at), keys_.end(), order[at]) - keys_.begin());
        beginMoveRows({}, int(from), int(from), {}, int(at));
        const RowKey moved = keys_[from];
        keys_.erase(keys_.begin() + long(from));
        keys_.insert(keys_.begin() + long(at), moved);
        endMoveRows();
    }
    // Insertions, top down: every key not yet at its place is new.
    for (size_t at = 0; at < keys.size(); ++at) {
        if (at < keys_.size() && keys_[at] == keys[at]) continue;
        beginInsertRows({}, int(at), int(at));
        keys_.insert(keys_.begin() + long(at), keys[at]);
        endInsertRows();
    }
    if (!keys_.empty()) emit dataChanged(index(0), index(int(keys_.size()) - 1));
}

} // namespace tamber::ui
