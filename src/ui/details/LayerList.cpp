/*
 * Shows a menu's layers as a list and turns clicks, ticks, keys and drags on its rows into
 * commands. LayersSection fills the LayerListModel from the project and the selection, then
 * LayerRows::place() hands the rows in sight to a pool of LayerRowView widgets. A row does not
 * edit the project itself: it calls the AppModel's commands, and projectChanged or
 * selectionChanged leads to a refresh that shows the result. The state of a drag lives in the
 * section, because the row dragged and the row under the pointer are different widgets.
 */
#include "ui/details/LayerList.h"
#include "ui/details/DetailsParts.h"
#include "ui/details/LayerListModel.h"

#include "editor/ElementCommands.h"
#include "editor/MenuEdits.h"
#include "editor/PhotoshopCommands.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/ElidedLabel.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace tamber::ui {

namespace {

QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(themeFont(10));
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, secondaryText);
    label->setPalette(palette);
    return label;
}

void tint(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QString kindSymbol(const ElementKind& kind) {
    if (kind.isText()) return QStringLiteral("textformat");
    if (kind.isImage()) return QStringLiteral("photo");
    if (kind.isPreview()) return QStringLiteral("play.rectangle");
    return QStringLiteral("square.fill");
}

// The result points into the file's own list, so a caller that keeps the layer must copy it, as
// LayerRowView::show() does. Null without a file, without an id or without a match.
const PhotoshopLayer* fileLayer(const PhotoshopFile* file, const std::optional<UUID>& id) {
    if (!file || !id) return nullptr;
    for (const PhotoshopLayer& layer : file->layers)
        if (layer.id == *id) return &layer;
    return nullptr;
}

// Sets a tick without sending it back.
void showChecked(QAbstractButton* box, bool on) {
    // A changed tick emits toggled, and the rows' handlers for it edit the project; without the
    // blocker, merely filling a row would issue commands.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

// A layer row reads as a list item named by its layer, as the rows of the left column do.
QAccessibleInterface* layerRowAccessible(const QString& className, QObject* object) {
    // Qt asks the factory about other classes too, so it answers for this one and returns null for
    // the rest. The text must match the class's full name, namespace included; after a rename the
    // rows would lose their list item role without any error.
    if (className == QLatin1String("tamber::ui::LayerRowView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::ListItem);
    return nullptr;
}

} // namespace

// ---- LayerArrow

LayerArrow::LayerArrow(const QString& symbol, const QString& help, std::function<void()> action, QWidget* parent)
    : QPushButton(parent), symbol_(symbol), help_(help) {
    setFixedSize(22, 18);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(help);
    setToolTip(help);
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

// Always built from the untouched help_, so repeated calls do not pile up the explanation.
void LayerArrow::setAvailable(bool enabled) {
    setEnabled(enabled);
    setToolTip(enabled ? help_ : help_ + ": not possible here (at the end, locked, or next to a locked layer)");
}

void LayerArrow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1.0 : 0.3);
    p.setPen(QPen(tamberNavyEdge, 1));
    p.setBrush(tamberNavy);
    // The half pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp and
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    paintSymbol(p, symbol_, QRectF(rect().center().x() - 5, rect().center().y() - 5, 10, 10), Qt::white);
}

// ---- rows

LayerRowView::LayerRowView(LayersSection& section) : section_(section) {
    // A local static is initialised once, so the first row installs the factory and later rows
    // skip it.
    static const bool installed = [] {
        QAccessible::installFactory(layerRowAccessible);
        return true;
    }();
    (void)installed;
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(4, 2, 4, 2);
    line->setSpacing(6);
    on_ = new QCheckBox(this);
    on_->setAccessibleName(QStringLiteral("On"));
    on_->setFixedWidth(24);
    line->addWidget(on_);
    lock_ = new QToolButton(this);
    lock_->setAccessibleName(QStringLiteral("Locked"));
    lock_->setCheckable(true);
    lock_->setAutoRaise(true);
    lock_->setFixedSize(16, 16);
    lock_->setIconSize(QSize(10, 10));
    line->addWidget(lock_);
    kind_ = new QLabel(this);
    kind_->setFixedWidth(12);
    line->addWidget(kind_);
    name_ = new ElidedLabel(QString(), this);
    name_->setFont(themeFont(11));
    line->addWidget(name_);
    note_ = note(QString(), this);
    note_->setWordWrap(false);
    line->addWidget(note_);
    line->addStretch(1);
    line->addSpacing(4);
    button_ = new QCheckBox(this);
    button_->setAccessibleName(QStringLiteral("Button"));
    button_->setFixedWidth(44);
    line->addWidget(button_);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(LayerRows::rowHeight);
    // A tick reached with Tab brings its row into sight, as the row itself does.
    for (QWidget* box : std::initializer_list<QWidget*>{on_, lock_, button_}) box->installEventFilter(this);

    AppModel& model = section_.model();
    // The handlers ask the section and this row's fields when the signal comes, since the widget
    // is reused for other layers. Ticking a layer that is not on the menu adds it. Unticking an
    // element that has a layer in the Photoshop file goes through setLayer(); in the remaining
    // cases the element is shown or hidden by its own id.
    connect(on_, &QCheckBox::toggled, this, [this, &model](bool on) {
        const auto menuID = section_.menuID();
        const DiscMenu* menu = section_.menu();
        if (!menuID || !menu) return;
        if (!element_) {
            if (on && layer_) model.photoshop().addLayer(*menuID, *layer_);
            return;
        }
        if (!on && layer_) {
            model.photoshop().setLayer(*menuID, *layer_, false);
            return;
        }
        model.elements().showLayer(*menuID, id_, on);
    });
    connect(lock_, &QToolButton::clicked, this, [this, &model] {
        const auto menuID = section_.menuID();
        const DiscMenu* menu = section_.menu();
        if (!menuID || !menu || !element_) return;
        // The new state is the opposite of what the menu holds now, not of what the lock button
        // shows.
        model.elements().lockLayer(*menuID, id_, !menu->isLocked(id_));
    });
    connect(button_, &QCheckBox::toggled, this, [this, &model](bool on) {
        const auto menuID = section_.menuID();
        const DiscMenu* menu = section_.menu();
        if (!menuID || !menu) return;
        if (!element_) {
            if (on && layer_) model.photoshop().setLayerButton(*menuID, *layer_, true);
            return;
        }
        // A drop zone's tick is about the Media inside it and goes by the zone's layer id. Other
        // layers from the file go by their layer, and elements without one by their own id,
        // through makeButton() or takeOutOfButton().
        if (layer_ && layer_->dropZone.value_or(false)) {
            model.elements().setZoneButton(*menuID, layer_->id, on);
        } else if (layer_) {
            model.photoshop().setLayerButton(*menuID, *layer_, on);
        } else if (on) {
            model.elements().makeButton(*menuID, {id_});
        } else {
            model.elements().takeOutOfButton(*menuID, id_);
        }
    });
}

// Turns this widget into the given row; being pooled, it can hold an element now and a layer that
// is off the menu after a scroll. The menu, file and row are used during the call only: ids and
// the layer are copied, because clicks come later, when the project may have changed.
void LayerRowView::show(const DiscMenu& menu, const PhotoshopFile* file, const DetailsLogic::LayerRow& row,
                        bool selected) {
    id_ = row.id();
    element_ = row.element != nullptr;
    // A layer that is off the menu has no place in the stack, so nothing can be dropped on it and
    // it has no lock to set.
    setAcceptDrops(element_);
    lock_->setEnabled(element_);
    AppModel& model = section_.model();
    if (!element_) {
        const PhotoshopLayer& layer = *row.offLayer;
        layer_ = layer;
        selected_ = false;
        nameBoxes(QString::fromStdString(layer.name));
        showChecked(on_, false);
        lock_->setIcon(symbolIcon(QStringLiteral("lock.open"), QColor(255, 255, 255, 56)));
        lock_->setToolTip(QString());
        const bool zone = layer.dropZone.value_or(false);
        kind_->setPixmap(QPixmap::fromImage(
            symbolImage(zone ? QStringLiteral("rectangle.dashed") : kindSymbol(layer.kind), 10, secondaryText)));
        name_->setText(QString::fromStdString(layer.name));
        tint(name_, secondaryText);
        note_->clear();
        showChecked(button_, false);
        // A drop zone is left out even if it is buttonable, as its tick speaks for the Media
        // inside it.
        button_->setEnabled(layer.buttonable && !zone);
        button_->setToolTip(QString());
        update();
        return;
    }
    const MenuElement& e = *row.element;
    const PhotoshopLayer* layer = fileLayer(file, e.layer);
    // Empty for an element that did not come from the file or whose layer is no longer found
    // there; the handlers then treat it as a plain element.
    layer_ = layer ? std::optional(*layer) : std::nullopt;
    const bool zone = layer && layer->dropZone.value_or(false);
    const MenuElement* content = nullptr;
    if (zone)
        for (const MenuElement& other : menu.elements)
            if (other.zone == layer->id) {
                content = &other;
                break;
            }
    const MenuButton* button = menu.button(e.id);
    locked_ = menu.isLocked(e.id);
    selected_ = selected;
    nameBoxes(QString::fromStdString(e.name));

    showChecked(on_, !e.hidden);
    showChecked(lock_, locked_);
    lock_->setIcon(locked_ ? symbolIcon(QStringLiteral("lock.fill"), tamberBlue)
                           : symbolIcon(QStringLiteral("lock.open"), secondaryText));
    lock_->setToolTip(locked_ ? QStringLiteral("Locked: click to unlock it so it can be moved and resized")
                              : QStringLiteral("Click to lock it in place"));
    kind_->setPixmap(QPixmap::fromImage(zone ? symbolImage(QStringLiteral("rectangle.dashed"), 10, tamberBlue)
                                             : symbolImage(kindSymbol(e.kind), 10, secondaryText)));
    name_->setText(QString::fromStdString(e.name));
    // A hidden layer's name is dimmed. The note after it tells what a drop zone holds, or names
    // the button when two or more elements share it; a button of one element gets no note.
    tint(name_, e.hidden ? secondaryText : QColor(Qt::white));
    if (zone)
        note_->setText(content ? "· " + QString::fromStdString(content->name) : QStringLiteral("· drop Media here"));
    else if (button && button->elementIDs.size() >= 2)
        note_->setText("· " + QString::fromStdString(button->name));
    else
        note_->clear();

    if (zone) {
        // The tick shows whether the content is a button, not the zone itself, so an empty zone
        // has nothing to tick and is disabled.
        showChecked(button_, content && menu.button(content->id));
        button_->setEnabled(content != nullptr);
        button_->setToolTip(content ? QStringLiteral("Make the Media in this area a button that plays it")
                                    : QStringLiteral("Drag Media from the Media list into this area first"));
    } else {
        const auto problem = model.elements().buttonProblem(menu, {e.id});
        showChecked(button_, button != nullptr);
        // A problem bars making a new button, but an element already in one stays enabled so that
        // it can be taken out again.
        button_->setEnabled(button || !problem);
        button_->setToolTip(problem ? QString::fromStdString(*problem) : QStringLiteral("Make this layer a button"));
    }
    update();
}

// The row and its boxes say whose they are: "Title", "Title: visible", "Title: locked".
void LayerRowView::nameBoxes(const QString& name) {
    // LayersSection::row() finds a row by this name, so it has to stay the plain layer name
    // without a suffix.
    setAccessibleName(name);
    on_->setAccessibleName(name + QStringLiteral(": visible"));
    lock_->setAccessibleName(name + QStringLiteral(": locked"));
    button_->setAccessibleName(name + QStringLiteral(": button"));
}

bool LayerRowView::eventFilter(QObject* watched, QEvent* event) {
    // The event is only watched: the base filter lets it through, so the box still receives its
    // focus.
    if (event->type() == QEvent::FocusIn) section_.reveal(this);
    return QWidget::eventFilter(watched, event);
}

void LayerRowView::focusInEvent(QFocusEvent*) {
    section_.reveal(this);
    update();
}

// Space or Return selects the focused row as a click does; Ctrl adds it or takes it out.
void LayerRowView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const auto menuID = section_.menuID();
    if ((key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) || !menuID)
        return QWidget::keyPressEvent(event);
    AppModel& model = section_.model();
    // There is no element to select here, so activating the row puts its layer on the menu
    // instead.
    if (!element_) {
        if (layer_) model.photoshop().addLayer(*menuID, *layer_);
        return;
    }
    const bool toggle = event->modifiers() & Qt::ControlModifier;
    model.setSelection(DetailsLogic::clicked(model.selection(), *menuID, id_, toggle));
}

void LayerRowView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QColor fill = tamberBlue;
        fill.setAlphaF(0.45f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    if (hasFocus()) {
        p.setPen(QPen(tamberBlue, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
    if (element_ && section_.showsDropLine(id_)) {
        // The line lies within the row's own two outermost pixels, since a widget cannot paint
        // into the gap between rows.
        const bool above = section_.dropLineAbove(id_);
        p.fillRect(QRectF(0, above ? 0 : height() - 2, width(), 2), tamberBlue);
    }
}

void LayerRowView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Nothing is selected yet: that waits for the release, so a press that turns into a drag
    // leaves the selection as it was.
    pressed_ = true;
    pressedAt_ = event->position().toPoint();
}

void LayerRowView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !element_ || !(event->buttons() & Qt::LeftButton)) return;
    // Movement shorter than the platform's drag distance still counts as a click. Once it is a
    // drag, pressed_ is cleared before startDrag(), so a release that follows is not taken for a
    // click as well.
    if ((event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) return;
    pressed_ = false;
    section_.startDrag(this);
}

void LayerRowView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) return;
    pressed_ = false;
    AppModel& model = section_.model();
    const auto menuID = section_.menuID();
    if (!menuID) return;
    // As with the keyboard, clicking a layer that is off the menu adds it, and Ctrl makes no
    // difference there.
    if (!element_) {
        if (layer_) model.photoshop().addLayer(*menuID, *layer_);
        return;
    }
    const bool toggle = event->modifiers() & Qt::ControlModifier;
    model.setSelection(DetailsLogic::clicked(model.selection(), *menuID, id_, toggle));
}

void LayerRowView::contextMenuEvent(QContextMenuEvent* event) {
    if (!element_) return;
    const DiscMenu* menu = section_.menu();
    if (!menu) return;
    AppModel& model = section_.model();
    // Copied because exec() runs an event loop, in which the project can change and leave the menu
    // pointer stale before an item is chosen.
    const UUID menuID = menu->id, id = id_;
    QMenu items(this);
    // A step of +1 goes towards the front, which is up in this list because the top layer comes
    // first. Each of the two entries is enabled only if layerStep() finds a step in its direction.
    QAction* up = items.addAction(QStringLiteral("Move Up"), [&model, menuID, id] { model.elements().moveLayer(menuID, id, 1); });
    up->setEnabled(layerStep(*menu, id, 1).has_value());
    QAction* down =
        items.addAction(QStringLiteral("Move Down"), [&model, menuID, id] { model.elements().moveLayer(menuID, id, -1); });
    down->setEnabled(layerStep(*menu, id, -1).has_value());
    items.addSeparator();
    items.addAction(QStringLiteral("Duplicate Layer"), [&model, menuID, id] {
        model.elements().duplicateElements(menuID, {id}, ElementCommands::Placement::inPlace);
    });
    items.addSeparator();
    QAction* remove = items.addAction(QStringLiteral("Delete Layer"),
                                      [&model, menuID, id] { model.elements().deleteElements(menuID, {id}); });
    remove->setEnabled(!menu->isLocked(id));
    items.exec(event->globalPos());
}

namespace {

// The source of a drag is the row that began it, hence the test for an ancestor. Qt gives a null
// source for a drag from another application, which therefore never counts as ours.
bool fromList(const QDropEvent* event, const LayersSection& section) {
    const auto* source = qobject_cast<const QWidget*>(event->source());
    return source && (source == &section || section.isAncestorOf(source));
}

} // namespace

void LayerRowView::dragEnterEvent(QDragEnterEvent* event) {
    if (!section_.accepts(fromList(event, section_)) || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    section_.enter(id_);
    event->acceptProposedAction();
}

void LayerRowView::dragMoveEvent(QDragMoveEvent* event) {
    if (!section_.accepts(fromList(event, section_))) {
        event->ignore();
        return;
    }
    // A forbidden place still takes the drop, so that the refusal can say why.
    event->setDropAction(section_.proposesMove(id_) ? Qt::MoveAction : Qt::IgnoreAction);
    event->accept();
}

void LayerRowView::dragLeaveEvent(QDragLeaveEvent*) { section_.leave(id_); }

void LayerRowView::dropEvent(QDropEvent* event) {
    const bool taken = section_.drop(id_, event->mimeData()->text(), fromList(event, section_));
    if (taken) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- the rows in sight

LayerRows::LayerRows(LayersSection& section, LayerListModel& model, QWidget* parent)
    : QAbstractScrollArea(parent), section_(section), model_(model) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(pitch());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The height of the rows in sight without the gap after the last one; longer lists scroll. If the
// pitch were 22 and the spacing 2, three rows would take 3 × 22 − 2 = 64 pixels.
QSize LayerRows::sizeHint() const {
    const int rows = std::min(model_.rowCount(), rowsInSight);
    return {200, rows == 0 ? 0 : rows * pitch() - spacing};
}

void LayerRows::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    place();
}

// Scrolls as little as needed: a row above the view comes to its top edge, one below to its bottom
// edge, and one fully in sight moves nothing.
void LayerRows::reveal(int row) {
    QScrollBar* bar = verticalScrollBar();
    const int top = row * pitch(), bottom = top + rowHeight;
    if (top < bar->value()) bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height()) bar->setValue(bottom - viewport()->height());
}

// Hands the rows in view to the pooled widgets. The pool grows here when the view needs more, and
// surplus widgets are hidden and kept, so a long list costs no more widgets than fit in sight plus
// the margin.
void LayerRows::place() {
    const int count = model_.rowCount();
    const int tall = sizeHint().height();
    // setFixedHeight() can bring a resizeEvent, which calls place() again; the comparison ends
    // that, as the heights then agree.
    if (height() != tall) setFixedHeight(tall);
    const int seen = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(seen);
    // Set before the value is read, because setRange() pulls the value back when the list has
    // become shorter. An offset left from the longer list would place rows past the end.
    bar->setRange(0, std::max(0, count * pitch() - spacing - seen));
    // The rows in sight and one beyond each edge, so that Tab and Shift+Tab find the next row.
    const int offset = bar->value();
    // The range runs from first up to but not including last. For example, a pitch of 22, an
    // offset of 110 and a view of 200 pixels give 110 / 22 − 1 = 4 and 310 / 22 + 2 = 16, so rows
    // 4 to 15 get widgets while 5 to 14 are in sight.
    const int first = std::max(0, offset / pitch() - 1);
    const int last = std::min(count, (offset + seen) / pitch() + 2);
    const int needed = std::max(0, last - first);
    while (int(widgets_.size()) < needed) {
        auto* row = new LayerRowView(section_);
        row->setParent(viewport());
        widgets_.push_back(row);
    }
    first_ = first;
    shown_.clear();
    const LayerListModel& layers = model_;
    const DiscMenu* menu = layers.menu();
    for (size_t i = 0; i < widgets_.size(); ++i) {
        LayerRowView* row = widgets_[i];
        const int at = first + int(i);
        if (int(i) >= needed || !menu) {
            row->hide();
            continue;
        }
        row->setGeometry(0, at * pitch() - offset, viewport()->width(), rowHeight);
        // This show() is the row's own and fills it with a layer; it hides QWidget::show(), so
        // setVisible() has to follow to bring the widget up.
        row->show(*menu, layers.file(), layers.layer(at), layers.selected(at));
        row->setVisible(true);
        shown_.push_back(row);
    }
    // Tab goes down the rows in their order, each row before its ticks.
    for (size_t i = 1; i < shown_.size(); ++i) QWidget::setTabOrder(shown_[i - 1]->buttonBox(), shown_[i]);
}

// ---- the section

LayersSection::LayersSection(AppModel& model, int menuIndex, QWidget* parent)
    : QWidget(parent), model_(model), menuIndex_(menuIndex) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* header = new QWidget(content);
    auto* heads = new QHBoxLayout(header);
    heads->setContentsMargins(4, 0, 4, 0);
    heads->setSpacing(6);
    // A width of 0 leaves the heading free to size itself. The widths 24, 16 and 44 and the
    // header's margins and spacing repeat those in LayerRowView's constructor, so the headings
    // stand over their columns; change them together.
    const auto head = [&](const QString& text, int width) {
        auto* label = new ElidedLabel(text, header);
        label->setFont(themeFont(9, QFont::Black));
        tint(label, secondaryText);
        if (width) label->setFixedWidth(width);
        heads->addWidget(label);
        return label;
    };
    head(QStringLiteral("On"), 24);
    auto* lock = head(QString(), 16);
    lock->setPixmap(QPixmap::fromImage(symbolImage(QStringLiteral("lock"), 9, secondaryText)));
    head(QStringLiteral("Layer"), 0);
    heads->addStretch(1);
    head(QStringLiteral("Button"), 44);
    column->addWidget(header);
    empty_ = note(QStringLiteral("No layers yet: Add Text, a Shape, a Picture or a Preview."), content);
    column->addWidget(empty_);
    layers_ = new LayerListModel(this);
    rows_ = new LayerRows(*this, *layers_, content);
    column->addWidget(rows_);
    column->addWidget(note(QStringLiteral("Top layer first. Click a layer to select it; Ctrl-click to select several, "
                                          "then Make One Button. The lowest layer is locked so it cannot be moved by "
                                          "accident: click its lock to unlock it."),
                           content));
    section_ = new InspectorSection(QStringLiteral("Layers"), content, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(section_);

    // The rows also paint the selection, so a change of either kind runs the same refresh.
    connect(&model_, &AppModel::projectChanged, this, &LayersSection::refresh);
    connect(&model_, &AppModel::selectionChanged, this, &LayersSection::refresh);
    refresh();
}

// Looked up at each call, as the index can fall outside the project's list when menus go or no
// project is open. The pointer leads into the project, so do not keep it across a command that may
// change the menus.
const DiscMenu* LayersSection::menu() const {
    const auto& project = model_.openProject();
    if (!project || menuIndex_ < 0 || size_t(menuIndex_) >= project->menus.size()) return nullptr;
    return &project->menus[size_t(menuIndex_)];
}

std::optional<UUID> LayersSection::menuID() const {
    const DiscMenu* m = menu();
    return m ? std::optional(m->id) : std::nullopt;
}

void LayersSection::refresh() {
    const DiscMenu* m = menu();
    DetailsParts::showWhilePresent(this, m != nullptr);
    // The model must be filled before the lines that follow: the empty note goes by its row count,
    // and place() reads both the count and the layers from it. Without a menu it is given nulls
    // and the note stays hidden.
    layers_->show(m, m ? model_.openProject()->psd(m->photoshop) : nullptr, model_.selection());
    empty_->setVisible(m && layers_->rowCount() == 0);
    rows_->place();
}

std::vector<LayerRowView*> LayersSection::rows() const { return rows_->shown(); }

void LayersSection::reveal(const LayerRowView* row) {
    // Found by kind and id, since a widget's position in the pool is not its row number. A
    // negative answer means the layer is not in the list, and nothing scrolls.
    const int at = layers_->rowOf({row->isElement() ? LayerListModel::elementRow : LayerListModel::offMenuRow, row->id()});
    if (at >= 0) rows_->reveal(at);
}

// Searches just the rows that place() has given a widget, so a layer scrolled well out of sight
// gives null. Of two layers with the same name, the upper one is returned.
LayerRowView* LayersSection::row(const QString& name) const {
    for (auto* r : rows())
        if (r->accessibleName() == name) return r;
    return nullptr;
}

QMimeData* LayersSection::dragData(const UUID& element) {
    auto* data = new QMimeData;
    data->setText(DetailsLogic::layerPayload(element));
    return data;
}

void LayersSection::startDrag(LayerRowView* row) {
    const DiscMenu* m = menu();
    if (!m) return;
    // A locked layer can still be picked up, but dragging_ stays empty, so proposesMove() and
    // drop() answer false for it.
    dragging_ = m->isLocked(row->id()) ? std::nullopt : std::optional(row->id());
    auto* drag = new QDrag(row);
    drag->setMimeData(dragData(row->id()));
    drag->setPixmap(row->grab());
    // The enter, move and drop handlers run while exec() waits for the drag to end, so dragging_
    // has to be set before this call.
    drag->exec(Qt::MoveAction);
}

void LayersSection::enter(const UUID& row) {
    dropOn_ = row;
    // All rows are repainted because the drop line may have to vanish from one and appear on
    // another.
    for (auto* r : rows()) r->update();
}

void LayersSection::leave(const UUID& row) {
    // Cleared only while the mark is still this row's, so a late leave cannot wipe out the one the
    // next row has set.
    if (dropOn_ == row) dropOn_.reset();
    for (auto* r : rows()) r->update();
}

bool LayersSection::proposesMove(const UUID& row) const {
    const DiscMenu* m = menu();
    if (!dragging_ || !m) return false;
    // Over its own row the layer may be let go, though nothing would move; showsDropLine() draws
    // no line there.
    if (*dragging_ == row) return true;
    return DetailsLogic::landing(*m, *dragging_, row).has_value();
}

bool LayersSection::showsDropLine(const UUID& row) const {
    const DiscMenu* m = menu();
    return m && dropOn_ == row && dragging_ && *dragging_ != row && DetailsLogic::landing(*m, *dragging_, row);
}

bool LayersSection::dropLineAbove(const UUID& row) const {
    const DiscMenu* m = menu();
    return !m || DetailsLogic::dropAbove(*m, dragging_, row);
}

bool LayersSection::drop(const UUID& row, const QString& text, bool fromThisList) {
    // Copied and cleared before any check, so that each way out, refusals included, leaves no drag
    // state and no drop line behind.
    const auto dragged = dragging_;
    dragging_.reset();
    dropOn_.reset();
    for (auto* r : rows()) r->update();
    const DiscMenu* m = menu();
    if (!fromThisList || !dragged || !m) return false;
    const UUID menuID = m->id;
    // The landing is a signed number of steps, passed on to moveLayer() as it is; it is empty
    // where the layer cannot go.
    if (const auto steps = DetailsLogic::landing(*m, *dragged, row)) {
        // Only our own payload for the dragged layer moves it.
        if (text == DetailsLogic::layerPayload(*dragged)) model_.elements().moveLayer(menuID, *dragged, *steps);
        return true;
    }
    // Letting a layer go on its own row is no refused move, so the status line stays as it was.
    if (*dragged != row) model_.setStatus(lockedInTheWay);
    return false;
}

} // namespace tamber::ui
