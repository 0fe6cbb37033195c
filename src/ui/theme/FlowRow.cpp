#include "ui/theme/FlowRow.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace tamber::ui {

namespace {

struct Entry {
    QLayoutItem* item;
    int keep;     // the width it is given before any room is shared out
    int prefer;   // what it would like
    int grow;     // its share of what is left once everything has its preferred width (0: none)
    bool shrinks; // may be given less than it would like (texts that wrap or shorten, fields, sliders)
};

bool isButton(QLayoutItem* item) { return item->widget() && item->widget()->inherits("QAbstractButton"); }

Entry entryOf(QLayoutItem* item, int stretch) {
    const QSizePolicy::Policy policy =
        item->widget() ? item->widget()->sizePolicy().horizontalPolicy()
                       : (item->expandingDirections() & Qt::Horizontal ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    const int least = item->minimumSize().width();
    const int prefer = std::max(least, item->sizeHint().width());
    const bool expands = (policy & QSizePolicy::ExpandFlag) || stretch > 0;
    const bool shrinks = !isButton(item) && ((policy & QSizePolicy::ShrinkFlag) || item->hasHeightForWidth());
    const int grow = expands ? std::max(stretch, 1) : 0;
    return {item, shrinks || item->spacerItem() ? least : prefer, prefer, grow, shrinks};
}

int itemHeight(QLayoutItem* item, int width) {
    const int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::clamp(h, item->minimumSize().height(), std::max(item->minimumSize().height(), item->maximumSize().height()));
}

// Widths for one line of entries in `room`: first everyone's keep, then the shrinking ones up
// to what they would like, then what is left to the ones that grow.
std::vector<int> widths(const std::vector<Entry>& line, int room) {
    std::vector<int> w;
    int left = room;
    for (const Entry& e : line) {
        w.push_back(std::min(e.keep, room));
        left -= w.back();
    }
    int wanting = 0;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i].shrinks) wanting += line[i].prefer - w[i];
    if (left > 0 && wanting > 0) {
        const double share = std::min(1.0, double(left) / wanting);
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i].shrinks) {
                const int more = int(share * (line[i].prefer - w[i]));
                w[i] += more;
                left -= more;
            }
    }
    int weights = 0;
    for (const Entry& e : line) weights += e.grow;
    for (size_t i = 0; i < line.size() && left > 0 && weights > 0; ++i) {
        if (!line[i].grow) continue;
        const int more = left * line[i].grow / weights;
        const int most = line[i].item->maximumSize().width();
        const int given = std::max(0, std::min(more, most - w[i]));
        w[i] += given;
        left -= given;
        weights -= line[i].grow;
    }
    return w;
}

} // namespace

int FlowRow::arrange(const QRect& rect, bool place) const {
    int l, t, r, b;
    getContentsMargins(&l, &t, &r, &b);
    const QRect area = rect.adjusted(l, t, -r, -b);
    const int gap = std::max(0, spacing());
    std::vector<Entry> all;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (item->isEmpty() && !item->spacerItem()) continue;
        all.push_back(entryOf(item, stretch(i)));
    }
    // Lines: as many entries as fit by their keep widths.
    std::vector<std::vector<Entry>> lines(1);
    int used = 0;
    for (const Entry& e : all) {
        const int need = (lines.back().empty() ? 0 : gap) + e.keep;
        if (!lines.back().empty() && used + need > area.width()) {
            // A spacer never starts a line.
            if (e.item->spacerItem()) continue;
            lines.emplace_back();
            used = 0;
        }
        used += (lines.back().empty() ? 0 : gap) + e.keep;
        lines.back().push_back(e);
    }
    int y = area.top();
    for (const auto& line : lines) {
        if (line.empty()) continue;
        const int room = area.width() - gap * int(line.size() - 1);
        const std::vector<int> w = widths(line, std::max(room, 0));
        int height = 0;
        for (size_t i = 0; i < line.size(); ++i)
            if (!line[i].item->spacerItem()) height = std::max(height, itemHeight(line[i].item, w[i]));
        if (place) {
            int x = area.left();
            for (size_t i = 0; i < line.size(); ++i) {
                QLayoutItem* item = line[i].item;
                const int h = std::min(height, itemHeight(item, w[i]));
                const bool fills = !(item->alignment() & Qt::AlignVertical_Mask) && item->widget() &&
                                   (item->widget()->sizePolicy().verticalPolicy() & QSizePolicy::GrowFlag) &&
                                   !item->hasHeightForWidth();
                const int itemH = fills ? std::min(height, item->maximumSize().height()) : h;
                const int top = item->alignment() & Qt::AlignTop ? y : y + (height - itemH) / 2;
                item->setGeometry(QRect(x, top, w[i], itemH));
                x += w[i] + gap;
            }
        }
        y += height + gap;
    }
    return y - gap - area.top() + t + b;
}

void FlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowRow::sizeHint() const {
    const QSize one = QHBoxLayout::sizeHint();
    return {one.width(), heightForWidth(one.width())};
}

QSize FlowRow::minimumSize() const {
    // No least width: the row is measured at the width its column has, and a control wider than
    // that line gets the line (it shortens its text), so the row never widens the column.
    int l, t, r, b;
    getContentsMargins(&l, &t, &r, &b);
    return {l + r, QHBoxLayout::minimumSize().height()};
}

QSize FlowRow::maximumSize() const { return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX}; }

int FlowRow::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

} // namespace tamber::ui
