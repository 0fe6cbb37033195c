#pragma once
// The list view both panes of the left column use: rows drawn by ListRowDelegate, a blank row
// that takes the height the other rows leave, drags that carry the model's plain-text payload,
// and the insertion line a drag over the list shows. What a drop does is the pane's to say.
// Only the focused list has a current row (assistive tools read the current row as focused, and
// one object has the focus at a time); it draws a blue ring round that row, or round itself when
// it is empty.
#include <QListView>

#include <functional>
#include <optional>

namespace tamber::ui {

class ListRowDelegate;

class RowsView : public QListView {
    Q_OBJECT
public:
    explicit RowsView(QWidget* parent = nullptr);

    // The blank row's height: what the viewport leaves below the other rows.
    int blankHeight() const;
    // The insertion line above the row (the row count: below the last), or none.
    void setDropLine(std::optional<int> row);
    std::optional<int> dropLine() const { return dropLine_; }
    // The rectangle of the insertion line in viewport coordinates: 3 px high, 5 px above the row.
    QRect dropLineRect(int row) const;
    ListRowDelegate* rowDelegate() const { return delegate_; }

    // Called as a drag starts from the row, before the drag runs.
    std::function<void(int row)> dragStarting;
    // Called once the drag has ended, wherever it was dropped.
    std::function<void()> dragEnded;
    // Called with the menu the user asks for on a row.
    std::function<void(int row, const QPoint& global)> contextMenu;

signals:
    // The rows have their places (after every layout of the list).
    void laidOut();

protected:
    void updateGeometries() override;
    void startDrag(Qt::DropActions actions) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ListRowDelegate* delegate_;
    std::optional<int> dropLine_;
};

} // namespace tamber::ui
