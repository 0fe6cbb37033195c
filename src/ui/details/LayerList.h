#pragma once
// The "Layers" section of the menu and element inspectors: the menu's elements, the top layer
// first, with the Photoshop layers not on the menu among them; each row with its On, Locked and
// Button ticks, a click to select (Ctrl-click to add or take away), a context menu, and drags that
// reorder layers but never carry one past a locked layer. Also the small arrow button with which
// the element editor moves a layer one step.
#include "editor/AppModel.h"
#include "ui/details/DetailsLogic.h"

#include <QAbstractScrollArea>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QMimeData;
class QToolButton;

namespace tamber::ui {

class InspectorSection;

// A small navy arrow button; its help says why when it cannot be pressed.
class LayerArrow : public QPushButton {
    Q_OBJECT
public:
    LayerArrow(const QString& symbol, const QString& help, std::function<void()> action, QWidget* parent = nullptr);
    void setAvailable(bool enabled);
    QSize sizeHint() const override { return {22, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_, help_;
};

class LayersSection;

// One row of the list: an element of the menu or a Photoshop layer not on it. The list shows
// only the rows in sight, so a row widget shows one layer after another as the list scrolls.
class LayerRowView : public QWidget {
    Q_OBJECT
public:
    explicit LayerRowView(LayersSection& section);

    void show(const DiscMenu& menu, const PhotoshopFile* file, const DetailsLogic::LayerRow& row, bool selected);
    const UUID& id() const { return id_; }
    bool isElement() const { return element_; }
    QCheckBox* onBox() const { return on_; }
    QToolButton* lockButton() const { return lock_; }
    QCheckBox* buttonBox() const { return button_; }
    QLabel* noteLabel() const { return note_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override { update(); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void nameBoxes(const QString& name);

    LayersSection& section_;
    bool element_ = true;
    UUID id_;
    std::optional<PhotoshopLayer> layer_;  // of an off-menu row, or the element's Photoshop layer
    bool selected_ = false;
    bool locked_ = false;
    QPoint pressedAt_;
    bool pressed_ = false;
    QCheckBox* on_;
    QToolButton* lock_;
    QLabel* kind_;
    QLabel* name_;
    QLabel* note_;
    QCheckBox* button_;
};

class LayerListModel;

// The rows of the list as a window onto its model: the rows in sight, and one more each way so
// that Tab reaches them, are widgets; scrolling shows other layers in the same widgets. It is as
// tall as its rows up to `rowsInSight` and scrolls beyond.
class LayerRows : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int rowHeight = 24, spacing = 2, rowsInSight = 14;

    LayerRows(LayersSection& section, LayerListModel& model, QWidget* parent = nullptr);

    // The rows that are widgets now, top first.
    const std::vector<LayerRowView*>& shown() const { return shown_; }
    // Scrolls the row of the model into sight.
    void reveal(int row);
    // Shows the model's rows again in the widgets.
    void place();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int, int) override { place(); }

private:
    int pitch() const { return rowHeight + spacing; }

    LayersSection& section_;
    LayerListModel& model_;
    std::vector<LayerRowView*> widgets_;  // made as more rows come into sight, never more
    std::vector<LayerRowView*> shown_;
    int first_ = 0;                       // the model row the first shown widget shows
};

class LayersSection : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* lockedInTheWay = "A locked layer is in the way: unlock it to move this layer past it.";

    LayersSection(AppModel& model, int menuIndex, QWidget* parent = nullptr);

    void refresh();
    AppModel& model() const { return model_; }
    // The menu shown now, or none.
    const DiscMenu* menu() const;
    std::optional<UUID> menuID() const;

    // The rows that are widgets now (those in sight), top first.
    std::vector<LayerRowView*> rows() const;
    LayerListModel& layers() const { return *layers_; }
    // Scrolls the widget's row into sight (as it takes the focus).
    void reveal(const LayerRowView* row);
    LayerRowView* row(const QString& name) const;
    InspectorSection* section() const { return section_; }

    // ---- dragging
    // What a drag of the element carries.
    static QMimeData* dragData(const UUID& element);
    void startDrag(LayerRowView* row);
    const std::optional<UUID>& dragging() const { return dragging_; }
    const std::optional<UUID>& dropOn() const { return dropOn_; }
    // Whether a drag over the row may drop there (it started on an unlocked row of this list).
    bool accepts(bool fromThisList) const { return fromThisList && dragging_.has_value(); }
    void enter(const UUID& row);
    void leave(const UUID& row);
    // Whether dropping on the row is a move (true) or forbidden.
    bool proposesMove(const UUID& row) const;
    // A drop on the row: the text it carries, and whether it came from this list. Answers
    // whether the drop was taken.
    bool drop(const UUID& row, const QString& text, bool fromThisList);
    // Sets the dragged element as a drag's start does (for drags begun elsewhere in tests).
    void setDragging(std::optional<UUID> id) { dragging_ = std::move(id); }
    // Whether the drop line shows on this row, and on which edge.
    bool showsDropLine(const UUID& row) const;
    bool dropLineAbove(const UUID& row) const;

private:
    AppModel& model_;
    int menuIndex_;
    InspectorSection* section_;
    QLabel* empty_;
    LayerListModel* layers_;
    LayerRows* rows_;
    std::optional<UUID> dragging_, dropOn_;
};

} // namespace tamber::ui
