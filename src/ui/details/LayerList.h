#pragma once
// The "Layers" section of the menu and element inspectors: the menu's elements, the top layer
// first, with the Photoshop layers not on the menu among them; each row with its On, Locked and
// Button ticks, a click to select (Ctrl-click to add or take away), a context menu, and drags that
// reorder layers but never carry one past a locked layer. Also the small arrow button with which
// the element editor moves a layer one step.
#include "ui/details/BoundValues.h"
#include "ui/details/DetailsLogic.h"

#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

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

// One row of the list: an element of the menu or a Photoshop layer not on it.
class LayerRowView : public QWidget {
    Q_OBJECT
public:
    LayerRowView(LayersSection& section, bool element);

    void show(const DiscMenu& menu, const PhotoshopFile* file, const DetailsLogic::LayerRow& row, bool selected);
    const UUID& id() const { return id_; }
    bool isElement() const { return element_; }
    QCheckBox* onBox() const { return on_; }
    QToolButton* lockButton() const { return lock_; }
    QCheckBox* buttonBox() const { return button_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* noteLabel() const { return note_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent*) override { update(); }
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
    bool element_;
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

    // The rows shown, top first.
    std::vector<LayerRowView*> rows() const;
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
    Bound::RowColumn* column_;
    std::optional<UUID> dragging_, dropOn_;
};

} // namespace tamber::ui
