#pragma once
// The "Slides" list of the slideshow settings: a view over SlideListModel whose rows are drawn,
// not built, so a slideshow of thousands of pictures opens at once. It is as tall as its rows up
// to `rowsInSight` and scrolls beyond. Each row's parts work by mouse and by keys on the current
// row: the length field (a click on it, F2 or Return types the length; it is stored when left),
// the Fill or Fit menu (a click on it), the earlier button (Ctrl+Up) and the remove button
// (Delete); the context menu offers the same. Every change goes through the editor's commands.
#include "model/Slideshow.h"
#include "model/UUID.h"

#include <QListView>

#include <optional>

class QMenu;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class SlideListModel;
class SlideRowDelegate;

class SlideList : public QListView {
    Q_OBJECT
public:
    static constexpr int rowsInSight = 8;

    SlideList(AppModel& model, QWidget* parent = nullptr);

    // Shows the slides of the media item (a slideshow), or none.
    void showMedia(const UUID& media);
    SlideListModel& slides() const { return *slides_; }
    SlideRowDelegate* rowDelegate() const { return delegate_; }
    // The length field open over a row, or none.
    QWidget* openEditor() const;

    using QListView::edit;

protected:
    // While a row's length field is open the row is not current: the field alone has the keys,
    // and assistive tools read a current row as focused. The row is current again as it closes.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    void leaveField();
    void storeLength(int row, const QString& typed);
    void moveEarlier(int row);
    void remove(int row);
    void setFit(int row, std::optional<SlideFit> fit);
    // The Fill or Fit choices of the row, added to the menu.
    void addFitChoices(QMenu& menu, int row);

    AppModel& model_;
    UUID media_;
    SlideListModel* slides_;
    SlideRowDelegate* delegate_;
    QPoint pressedAt_;
    QPersistentModelIndex editing_;
};

} // namespace tamber::ui
