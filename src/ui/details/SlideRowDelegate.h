#pragma once
// Paints a row of the "Slides" list: the picture, "2. Beach.jpg" (red when the file is not
// there), the slide's own length in a field (the slideshow's length greyed while it has none),
// its Fill or Fit ("Same": the slideshow's), and the buttons that move it one place earlier and
// take it out. The length field is a line edit while the row is edited; what is typed goes to
// `store` when the field is left.
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace tamber::ui {

class SlideListModel;

class SlideRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Part { thumb, name, length, fit, earlier, remove };
    static constexpr int thumbWidth = 48, thumbHeight = 30;
    static constexpr int lengthWidth = 34, fitWidth = 56, buttonWidth = 22, gap = 6;
    // Narrower than this, a row puts its Fill or Fit and its buttons on a second line.
    static constexpr int oneLineWidth = 250;
    static constexpr int lineHeight = 34, secondLineHeight = 26;
    static int rowHeight(int width) { return width < oneLineWidth ? lineHeight + secondLineHeight : lineHeight; }

    static constexpr const char* earlierHelp = "Show this slide one place earlier";
    static constexpr const char* removeHelp = "Take this slide out of the slideshow (the picture file stays where it is)";
    static constexpr const char* lengthHelp = "This slide's length in seconds (empty: the slideshow's Slide length)";
    static constexpr const char* fitHelp = "Fill or Fit for this slide alone";

    using Store = std::function<void(int row, const QString& typed)>;
    SlideRowDelegate(const SlideListModel& slides, Store store, QObject* parent = nullptr);

    // Where a part of the row is drawn, and the part under a point of the row (the row's width
    // decides between one line and two).
    static QRect partRect(const QRect& row, Part part);
    static std::optional<Part> partAt(const QRect& row, const QPoint& at);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const SlideListModel& slides_;
    Store store_;
};

} // namespace tamber::ui
