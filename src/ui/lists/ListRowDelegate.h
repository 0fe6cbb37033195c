#pragma once
// Paints every row of the two lists of the left column from what their models say: media and
// Photoshop rows, menu and playlist rows, the headings and the blank row that fills the rest of
// the list. It also answers the tooltips of the parts of a row (badges, disc share, drag handle).
#include <QStyledItemDelegate>

#include <functional>

namespace tamber::ui {

class ListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Pixel heights of the row kinds (the blank row is told its own).
    static constexpr int mediaHeight = 58;
    static constexpr int photoshopHeight = 44;
    static constexpr int menuHeight = 48;
    static constexpr int playlistHeight = 40;
    static constexpr int headingHeight = 20;
    static constexpr int headingSpace = 6;
    static constexpr int leastBlank = 24;
    static constexpr int thumbWidth = 64;
    static constexpr int thumbHeight = 36;
    static constexpr int inset = 8;
    static constexpr int findWidth = 64;  // the "Find…" button at the right of a row with missing files

    // blankHeight: the height the list leaves for its blank row.
    explicit ListRowDelegate(std::function<int()> blankHeight, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The tooltip of the part of the row at the point; empty for none.
    QString helpAt(const QModelIndex& index, const QRect& rect, const QPoint& at) const;
    // Where a row's disc-share bar is drawn (tests probe it).
    static QRect shareBar(const QRect& row);
    // Where the title text begins.
    static QPoint titleOrigin(const QRect& row);

private:
    std::function<int()> blankHeight_;
};

} // namespace tamber::ui
