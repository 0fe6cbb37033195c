// The canvas's mouse: what a press lands on, clicks and modifier clicks, the marquee, dragging the
// selection with snapping and button spacing, corner resizing, and the two status notes.
#include "ui/canvas/MenuCanvas.h"

#include "editor/AppModel.h"
#include "editor/ElementCommands.h"
#include "render/ButtonSpacing.h"
#include "ui/canvas/CanvasLogic.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <unordered_set>

namespace tamber::ui {

namespace L = CanvasLogic;

namespace {

// The least movement, in canvas points, that makes a press a drag.
double minimumDistance(int target) {
    // The cases are Target values cast to int by mouseMoveEvent, so reordering that enum would
    // change these distances without a compile error. A remote drag takes the default 0, which
    // lets its first move through.
    switch (target) {
    case 1: return 3;  // background: a marquee
    case 2: return 2;  // element
    case 3: return 1;  // corner handle
    default: return 0;
    }
}

// Alt is read from each move event rather than from the press, so pressing or releasing it in
// mid-drag takes effect at the next move.
bool hasFreeModifier(Qt::KeyboardModifiers m) { return m & Qt::AltModifier; }

} // namespace

std::optional<int> MenuCanvas::menuIndex() const {
    // A returned index also tells the caller that openProject() holds a project, which
    // moveElements and resizeElement rely on when they dereference it.
    if (!model_.openProject()) return std::nullopt;
    return model_.menuIndex(menu_.id);
}

bool MenuCanvas::isLocked(const UUID& element) const { return menu_.isLocked(element); }

MenuCanvas::Gesture MenuCanvas::hit(QPointF widgetPoint) const {
    Gesture g;
    // The start is relative to the canvas's corner but still in widget points; whoever needs
    // design units divides by scale().
    g.start = widgetPoint - canvasRect().topLeft();
    if (options_.remote) {
        g.target = Target::remote;
        return g;
    }
    const double s = scale();
    // Corner handles lie over the elements.
    const std::vector<UUID> selected = selectedIDs();
    // The last selected element is tried first, so its handles win where those of two selected
    // elements overlap.
    for (auto id = selected.rbegin(); id != selected.rend(); ++id) {
        const MenuElement* e = menu_.element(*id);
        if (!e || isLocked(*id) || !L::finite(e->frame)) continue;
        const QRectF box = L::scaled(e->frame, s);
        // Bit 0 of the corner number means right and bit 1 means bottom: 0 is top left, 1 top
        // right, 2 bottom left, 3 bottom right. Counting down lets the bottom right win on a box
        // so small that its handles overlap.
        for (int corner = 3; corner >= 0; --corner) {
            const QPointF c(box.left() + ((corner % 2) ? box.width() : 0), box.top() + (corner >= 2 ? box.height() : 0));
            // The 9 × 9 square is centred on the corner and is not scaled, so a handle is as easy
            // to grab at any zoom.
            if (QRectF(c - QPointF(4.5, 4.5), QSizeF(9, 9)).contains(g.start)) {
                g.target = Target::handle;
                g.element = *id;
                g.corner = corner;
                return g;
            }
        }
    }
    // Elements, the front-most first; a tiny one still takes a 6 × 6 point target.
    for (std::size_t i = menu_.elements.size(); i-- > 0;) {
        const MenuElement* e = &menu_.elements[i];
        if (e->hidden) continue;
        const Rect box = L::hitBox(*e);
        if (!L::finite(box)) continue;
        // The least size applies after scaling and grows right and down from the top left: at
        // scale 0.5 a box 8 wide would be 4 points, and takes 6.
        const QRectF target(s * box.minX(), s * box.minY(), std::max(s * box.absWidth(), 6.0),
                            std::max(s * box.absHeight(), 6.0));
        if (target.contains(g.start)) {
            g.target = Target::element;
            g.element = e->id;
            return g;
        }
    }
    g.target = Target::background;
    return g;
}

void MenuCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (options_.readOnly) {
        emit clicked();
        return;
    }
    gesture_ = hit(event->position());
    // The release decides between select and toggle by these modifiers, so letting go of Shift
    // before the button still toggles.
    gesture_.modifiers = event->modifiers();
    event->accept();
}

void MenuCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (gesture_.target == Target::none) return;
    const QPointF at = event->position() - canvasRect().topLeft();
    // The offset is the total since the press, not the step since the last event; the move and
    // resize code apply it to the frames saved at the drag's start.
    const QPointF t = at - gesture_.start;
    const double distance = std::hypot(t.x(), t.y());
    // The distance matters only until the first real move. For an element, 1.5 points is ignored
    // and 2 starts the drag; after that, coming back to the start still moves it.
    if (!gesture_.moved && distance < minimumDistance(int(gesture_.target))) return;
    gesture_.moved = true;
    switch (gesture_.target) {
    case Target::background:
        marquee_ = L::spanned(gesture_.start, at);
        update();
        break;
    case Target::element: moveElements(gesture_.element, t, event->modifiers()); break;
    case Target::handle: resizeElement(gesture_.element, gesture_.corner, t, event->modifiers()); break;
    case Target::remote:
        if (t.isNull() || L::isClick(t.x(), t.y())) break;
        routeDrag_ = std::pair(gesture_.start, at);
        update();
        break;
    case Target::none: break;
    }
}

void MenuCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || gesture_.target == Target::none) return QWidget::mouseReleaseEvent(event);
    // The gesture is copied and cleared before it is acted on, so a move event that arrives
    // meanwhile finds no target and does nothing.
    const Gesture g = gesture_;
    gesture_ = {};
    const QPointF at = event->position() - canvasRect().topLeft();
    switch (g.target) {
    case Target::background:
        if (g.moved) {
            endMarquee();
        } else {
            endEditing();
            model_.setSelection(Selection::menu(menu_.id));
            setFocus(Qt::MouseFocusReason);
        }
        break;
    case Target::element:
        if (g.moved) {
            endDrag();
        } else if (g.modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) {
            toggle(g.element);
        } else {
            // Narrowing waits for the release; done at the press, it would break up a multiple
            // selection before the user could drag it as a group.
            select(g.element);
        }
        break;
    case Target::handle:
        if (g.moved) endDrag();
        break;
    case Target::remote: endRemoteDrag(g.start, at); break;
    case Target::none: break;
    }
    update();
}

void MenuCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (options_.readOnly || options_.remote || event->button() != Qt::LeftButton) return;
    const Gesture g = hit(event->position());
    // The press of a double click also begins a gesture (its release ends it).
    gesture_ = g;
    gesture_.modifiers = event->modifiers();
    if (g.target != Target::element) return;
    const MenuElement* e = menu_.element(g.element);
    if (e && (e->kind.isText() || e->caption)) {
        startEditing(g.element);
        // Its release is not a click: the words keep the focus.
        gesture_ = {};
    }
}

void MenuCanvas::contextMenuEvent(QContextMenuEvent* event) {
    if (options_.readOnly || options_.remote) return;
    const Gesture g = hit(event->pos());
    QMenu menu(this);
    const UUID menuID = menu_.id;
    const bool canPaste = model_.clipboard().has_value();
    if (g.target == Target::element) {
        std::vector<UUID> ids = selectedIDs();
        // An element outside the selection is acted on alone, and the selection itself stays as it
        // was.
        if (std::find(ids.begin(), ids.end(), g.element) == ids.end()) ids = {g.element};
        menu.addAction(QStringLiteral("Copy"), this, [this, menuID, ids] { model_.elements().copyElements(menuID, ids); });
        menu.addAction(QStringLiteral("Paste"), this, [this, menuID] { model_.elements().pasteElements(menuID); })
            ->setEnabled(canPaste);
        menu.addAction(QStringLiteral("Duplicate"), this, [this, menuID, ids] {
            model_.elements().duplicateElements(menuID, ids, ElementCommands::Placement::offset);
        });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Delete"), this, [this, menuID, ids] { model_.elements().deleteElements(menuID, ids); });
    } else {
        menu.addAction(QStringLiteral("Paste"), this, [this, menuID] { model_.elements().pasteElements(menuID); })
            ->setEnabled(canPaste);
    }
    menu.exec(event->globalPos());
}

// ---- selecting

void MenuCanvas::select(const UUID& element) {
    setFocus(Qt::MouseFocusReason);
    // Set before the early return below, so clicking another element of an already selected button
    // still changes which one the keys act on.
    keyElement_ = element;
    // The element's button comes with it; a press on one of several selected narrows to it.
    const MenuButton* button = menu_.button(element);
    const std::vector<UUID> wanted =
        button && button->elementIDs.size() > 1 ? button->elementIDs : std::vector<UUID>{element};
    // The comparison includes order: the same ids in another order are set again.
    if (selectedIDs() == wanted) return;
    model_.setSelection(Selection::of(menu_.id, wanted));
}

void MenuCanvas::toggle(const UUID& element) {
    // Unlike select, this adds or removes just the one element, even when it belongs to a button
    // of several.
    std::vector<UUID> ids = selectedIDs();
    const auto found = std::find(ids.begin(), ids.end(), element);
    if (found != ids.end()) ids.erase(found);
    else ids.push_back(element);
    // This may name an element that was just removed; keyElement() checks it against the selection
    // and falls back to the first selected one.
    keyElement_ = element;
    model_.setSelection(ids.empty() ? Selection::menu(menu_.id) : Selection::of(menu_.id, ids));
    setFocus(Qt::MouseFocusReason);
}

void MenuCanvas::endMarquee() {
    if (!marquee_) return;
    const double s = scale();
    // The marquee is kept in widget points and the elements in design units: at scale 0.5, a
    // marquee 100 wide covers 200.
    const Rect area{marquee_->x() / s, marquee_->y() / s, marquee_->width() / s, marquee_->height() / s};
    const std::vector<UUID> picked = L::marqueePick(menu_, area);
    model_.setSelection(picked.empty() ? Selection::menu(menu_.id) : Selection::of(menu_.id, picked));
    marquee_.reset();
    update();
}

// ---- notes

void MenuCanvas::postLockedNote() {
    // With only locked elements under the drag, moveElements gets here on every mouse move, so an
    // unchanged note is not set again.
    if (model_.status() == L::lockedNote) return;
    model_.setStatus(L::lockedNote);
}

void MenuCanvas::warnSpacing(const Project& project) {
    const std::string note = L::spacingNote(project.designSize().width);
    const double since = std::chrono::duration<double>(model_.clockNow() - model_.statusTime()).count();
    // A blocked drag asks for this on every move. The same note is skipped up to 4 seconds after
    // the last status and posted again later; a different status is replaced at once.
    if (model_.status() == note && since <= 4) return;
    model_.setStatus(note);
}

void MenuCanvas::keepButtonsApart(Project& project, int mi, const std::vector<UUID>& moving) {
    const std::unordered_set<UUID> set(moving.begin(), moving.end());
    // Call this after the moving frames are in place and before the project is handed to the
    // model. One shift is added to all the moving elements, so their arrangement among themselves
    // is kept.
    const auto shift = ButtonSpacing::push(project.menus[mi], project, set);
    if (!shift) return;
    DiscMenu& menu = project.menus[mi];
    for (std::size_t i = 0; i < menu.elements.size(); ++i)
        if (set.count(menu.elements[i].id)) {
            menu.elements[i].frame.x += shift->dx;
            menu.elements[i].frame.y += shift->dy;
        }
    warnSpacing(project);
}

// ---- dragging

void MenuCanvas::moveElements(const UUID& id, QPointF t, Qt::KeyboardModifiers modifiers) {
    const auto mi = menuIndex();
    if (!mi) return;
    const Size design = model_.openProject()->designSize();
    // An empty dragStart_ means the drag has not begun. The first move saves the starting frames,
    // and later ones compute from those, so rounding and snapping do not add up.
    if (dragStart_.empty()) {
        std::vector<UUID> selected = selectedIDs();
        if (std::find(selected.begin(), selected.end(), id) == selected.end()) {
            // Dragging an unselected element selects it first, which brings in the rest of its
            // button; the selection is then read again.
            select(id);
            selected = selectedIDs();
        }
        std::vector<UUID> candidates =
            std::find(selected.begin(), selected.end(), id) != selected.end() ? selected : std::vector<UUID>{id};
        // Only elements that are still there and not locked move; one with no place at all
        // cannot be moved either.
        std::map<UUID, Rect> start;
        bool anyUnlocked = false;
        for (const UUID& c : candidates) {
            const MenuElement* e = menu_.element(c);
            if (!e || isLocked(c)) continue;
            // Counted before the frame is checked, so the locked note appears only when locks are
            // what stops the drag.
            anyUnlocked = true;
            if (L::finite(e->frame)) start[c] = e->frame;
        }
        if (!anyUnlocked) {
            postLockedNote();
            return;
        }
        if (start.empty()) return;
        // Reached only when something can move, and once per drag; endDrag closes the step with
        // endMerging.
        model_.beginContinuousEdit("Move Element");
        dragStart_ = std::move(start);
    }
    // The dragged elements are placed as one box, the union of their starting frames. Locked
    // elements are not in dragStart_, so visible ones count among the others even when selected.
    Rect group = Rect::null();
    for (const auto& [_, frame] : dragStart_) group = group.united(frame);
    std::vector<Rect> others;
    for (const MenuElement& e : menu_.elements)
        if (!e.hidden && !dragStart_.count(e.id)) others.push_back(e.frame);
    const double s = scale();
    const L::Move m = L::move(group, t.x(), t.y(), s, design, others, !hasFreeModifier(modifiers));
    if (m.snapX != snapX_) snapX_ = m.snapX;
    if (m.snapY != snapY_) snapY_ = m.snapY;

    // All changes go into a copy that is set once, so the model never holds moved frames without
    // their spacing correction.
    Project copy = *model_.openProject();
    DiscMenu& menu = copy.menus[*mi];
    std::vector<UUID> moving;
    for (const auto& [eid, frame] : dragStart_) {
        moving.push_back(eid);
        for (std::size_t i = 0; i < menu.elements.size(); ++i)
            if (menu.elements[i].id == eid) menu.elements[i].frame = L::movedFrame(frame, m.dx, m.dy);
    }
    keepButtonsApart(copy, *mi, moving);
    model_.setProject(std::move(copy));
    update();
}

void MenuCanvas::resizeElement(const UUID& id, int corner, QPointF t, Qt::KeyboardModifiers modifiers) {
    const auto mi = menuIndex();
    if (!mi) return;
    const MenuElement* e = menu_.element(id);
    if (!e) return;
    if (dragStart_.empty()) {
        // A frame without a width and a height has no corner to pull.
        if (!L::finite(e->frame) || !(e->frame.absWidth() > 0) || !(e->frame.absHeight() > 0)) return;
        model_.beginContinuousEdit("Resize Element");
        dragStart_[id] = e->frame;
        // A size of 0 marks an element that is not text, and the font step below is then skipped.
        dragStartSize_ = e->kind.isText() ? e->kind.textStyle()->size : 0;
    }
    const auto found = dragStart_.find(id);
    if (found == dragStart_.end()) return;
    const Rect S = found->second;
    const double s = scale();
    const bool free = e->kind.isShape() || hasFreeModifier(modifiers);
    const auto R = L::resized(S, corner, t.x() / s, t.y() / s, free);
    if (!R) return;
    // The stored frame is the rounded one, while the text size below uses the unrounded height.
    const Rect whole = L::integral(*R);

    auto setFrame = [&](Project& project) -> MenuElement* {
        DiscMenu& menu = project.menus[*mi];
        for (std::size_t i = 0; i < menu.elements.size(); ++i)
            if (menu.elements[i].id == id) {
                menu.elements[i].frame = whole;
                return &menu.elements[i];
            }
        return nullptr;
    };
    {
        Project test = *model_.openProject();
        if (!setFrame(test)) return;
        // Here push only answers whether the new frame comes too close. Its shift is not applied,
        // as it is when moving, because that would also move the corner opposite the handle; the
        // last accepted frame stays.
        if (ButtonSpacing::push(test.menus[*mi], test, {id})) {
            // The resize stops short of the other buttons.
            warnSpacing(test);
            return;
        }
    }
    Project copy = *model_.openProject();
    MenuElement* changed = setFrame(copy);
    if (!changed) return;
    // Text scales from its size and height at the start of the drag, so repeated moves do not
    // compound. With Alt held the frame changes and the font size stays.
    if (TextStyle* style = changed->kind.textStyle(); style && dragStartSize_ > 0 && !hasFreeModifier(modifiers))
        style->size = L::resizedTextSize(dragStartSize_, S.absHeight(), R->height);
    model_.setProject(std::move(copy));
}

void MenuCanvas::endDrag() {
    // Read before the clearing below, which would otherwise make it false every time and leave the
    // edit step open.
    const bool wrote = !dragStart_.empty();
    if (!dragStart_.empty()) dragStart_.clear();
    if (!snapX_.empty()) snapX_.clear();
    if (!snapY_.empty()) snapY_.clear();
    dragStartSize_ = 0;
    // What the gesture wrote is one step: a keyed change after it starts its own.
    if (wrote) model_.endMerging();
    update();
}

} // namespace tamber::ui
