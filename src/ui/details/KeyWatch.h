#pragma once
// Whether a list of keys changed since the last call, remembering the new one: for sections
// that rebuild something other than a column of rows (those use RowColumn, ui/details/BoundValues.h).
#include <QStringList>

namespace tamber::ui::Bound {

class KeyWatch {
public:
    bool changed(const QStringList& keys) {
        if (seen_ && keys == keys_) return false;
        keys_ = keys;
        seen_ = true;
        return true;
    }

private:
    QStringList keys_;
    bool seen_ = false;
};

} // namespace tamber::ui::Bound
