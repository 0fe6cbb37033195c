#include "ui/models/KeyedRows.h"

#include <algorithm>
#include <unordered_set>

namespace tamber::ui {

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
    if (rowsStale_) {
        rows_.clear();
        rows_.reserve(keys_.size());
        for (size_t row = 0; row < keys_.size(); ++row) rows_.emplace(keys_[row], int(row));
        rowsStale_ = false;
    }
    auto found = rows_.find(key);
    return found == rows_.end() ? -1 : found->second;
}

void KeyedRows::setKeys(const std::vector<RowKey>& keys) {
    rowsStale_ = true;
    const std::unordered_set<RowKey, RowKeyHash> wanted(keys.begin(), keys.end());
    // Removals, from the bottom up so the rows above keep their numbers; a run of rows at once.
    for (int last = int(keys_.size()) - 1; last >= 0;) {
        if (wanted.contains(keys_[size_t(last)])) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !wanted.contains(keys_[size_t(first - 1)])) --first;
        beginRemoveRows({}, first, last);
        keys_.erase(keys_.begin() + first, keys_.begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
    // Moves: what is left holds only wanted keys; put them in the new relative order.
    const std::unordered_set<RowKey, RowKeyHash> present(keys_.begin(), keys_.end());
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
    // Insertions, top down: every key not yet at its place is new, and so is every key after it
    // up to the next one shown; each such run goes in at once.
    for (size_t at = 0; at < keys.size();) {
        if (at < keys_.size() && keys_[at] == keys[at]) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < keys.size() && (at >= keys_.size() || keys[end] != keys_[at])) ++end;
        beginInsertRows({}, int(at), int(end) - 1);
        keys_.insert(keys_.begin() + long(at), keys.begin() + long(at), keys.begin() + long(end));
        endInsertRows();
        at = end;
    }
    if (!keys_.empty()) emit dataChanged(index(0), index(int(keys_.size()) - 1));
}

} // namespace tamber::ui
