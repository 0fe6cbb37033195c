// The canvas's keys: moving between elements, typing words, copy, cut, paste, duplicate, nudge and
// delete while editing; in remote mode the arrows move the light, Return or Space presses the lit
// button, and route drags set links.
#include "ui/canvas/MenuCanvas.h"

#include "editor/AppModel.h"
#include "editor/ElementCommands.h"
#include "render/ButtonSpacing.h"
#include "ui/canvas/CanvasLogic.h"

#include <QAccessible>
#include <QKeyEvent>

#include <algorithm>
#include <unordered_set>

namespace tamber::ui {

namespace L = CanvasLogic;

namespace {

std::optional<Direction> arrow(int key) {
    switch (key) {
    case Qt::Key_Up: return Direction::up;
    case Qt::Key_Down: return Direction::down;
    case Qt::Key_Left: return Direction::left;
    case Qt::Key_Right: return Direction::right;
    default: return std::nullopt;
    }
}

} // namespace

void MenuCanvas::keyPressEvent(QKeyEvent* event) {
    if (!options_.readOnly && handleKey(*event, true)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MenuCanvas::event(QEvent* event) {
    // Tab moves between the elements before the window would move the focus on.
    if (event->type() == QEvent::KeyPress && focusKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    // The keys the canvas uses go to it before the window's shortcuts (Ctrl+C, Delete).
    if (event->type() == QEvent::ShortcutOverride && !options_.readOnly &&
        handleKey(*static_cast<QKeyEvent*>(event), false)) {
        event->accept();
        return true;
    }
    const bool done = QWidget::event(event);
    // Assistive tools hear of the element the keys act on, not only of the canvas.
    if (event->type() == QEvent::FocusIn) announceKeyElement();
    return done;
}

// Tab and Shift+Tab step through the elements; Ctrl with either leaves the canvas, so the keys
// never trap the focus here.
bool MenuCanvas::focusKey(const QKeyEvent& key) {
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || options_.readOnly || options_.remote || !menuIndex()) return false;
    const bool forward = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    if (key.modifiers() & Qt::ControlModifier) return QWidget::focusNextPrevChild(forward);
    if (key.modifiers() & Qt::AltModifier) return false;
    const bool any = std::any_of(menu_.elements.begin(), menu_.elements.end(),
                                 [](const MenuElement& e) { return !e.hidden && L::finite(L::hitBox(e)); });
    if (!any) return false;
    stepElement(forward);
    return true;
}

std::optional<UUID> MenuCanvas::keyElement() const {
    const std::vector<UUID> selected = selectedIDs();
    if (selected.empty()) return std::nullopt;
    if (keyElement_ && std::find(selected.begin(), selected.end(), *keyElement_) != selected.end()) return keyElement_;
    return selected.front();
}

void MenuCanvas::stepElement(bool forward) {
    std::vector<UUID> shown;
    for (const MenuElement& e : menu_.elements)
        if (!e.hidden && L::finite(L::hitBox(e))) shown.push_back(e.id);
    if (shown.empty()) return;
    const std::optional<UUID> from = keyElement();
    const auto at = from ? std::find(shown.begin(), shown.end(), *from) : shown.end();
    std::size_t next = 0;
    if (at == shown.end()) next = forward ? 0 : shown.size() - 1;
    else {
        const std::size_t i = std::size_t(at - shown.begin());
        next = forward ? (i + 1) % shown.size() : (i + shown.size() - 1) % shown.size();
    }
    endEditing();
    // One element at a time, even inside a button of several: its words or its place are what
    // the keys then change.
    keyElement_ = shown[next];
    model_.setSelection(Selection::of(menu_.id, {shown[next]}));
}

// With `act` false only answers whether the key would be taken.
bool MenuCanvas::handleKey(const QKeyEvent& key, bool act) {
    if (options_.remote) return remoteKey(key, act);
    if (editing_ && menu_.element(*editing_)) return false;
    if (!menuIndex()) return false;
    const std::vector<UUID> selected = selectedIDs();
    if (key.modifiers() & Qt::ControlModifier) {
        switch (key.key()) {
        case Qt::Key_C:
            if (selected.empty()) return false;
            if (act) model_.elements().copyElements(menu_.id, selected);
            return true;
        case Qt::Key_X:
            if (selected.empty()) return false;
            if (act) {
                model_.elements().copyElements(menu_.id, selected);
                model_.elements().deleteElements(menu_.id, selected);
            }
            return true;
        case Qt::Key_V:
            if (!model_.clipboard()) return false;
            if (act) model_.elements().pasteElements(menu_.id);
            return true;
        case Qt::Key_D:
            if (selected.empty()) return false;
            if (act) model_.elements().duplicateElements(menu_.id, selected, ElementCommands::Placement::offset);
            return true;
        default: return false;
        }
    }
    if (selected.empty()) return false;
    if (key.key() == Qt::Key_Escape) {
        if (act) model_.setSelection(Selection::menu(menu_.id));
        return true;
    }
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_F2) {
        auto hasWords = [&](const UUID& id) {
            const MenuElement* e = menu_.element(id);
            return e && (e->kind.isText() || e->caption);
        };
        // The key element's words, else those of the first selected element that has any.
        std::optional<UUID> target = keyElement();
        if (!target || !hasWords(*target)) {
            const auto found = std::find_if(selected.begin(), selected.end(), hasWords);
            if (found == selected.end()) return false;
            target = *found;
        }
        if (act) startEditing(*target);
        return true;
    }
    const double step = (key.modifiers() & Qt::ShiftModifier) ? 10 : 1;
    if (const auto d = arrow(key.key())) {
        if (act) {
            const double dx = *d == Direction::left ? -step : *d == Direction::right ? step : 0;
            const double dy = *d == Direction::up ? -step : *d == Direction::down ? step : 0;
            nudge(dx, dy, key.isAutoRepeat());
        }
        return true;
    }
    if (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace) {
        if (act) model_.elements().deleteElements(menu_.id, selected);
        return true;
    }
    return false;
}

void MenuCanvas::nudge(double dx, double dy, bool repeat) {
    std::vector<UUID> ids;
    for (const UUID& id : selectedIDs())
        if (!isLocked(id)) ids.push_back(id);
    if (ids.empty()) return postLockedNote();
    const auto mi = menuIndex();
    if (!mi) return;
    const std::unordered_set<UUID> moving(ids.begin(), ids.end());
    auto shifted = [&](Project& project) {
        DiscMenu& menu = project.menus[*mi];
        for (std::size_t i = 0; i < menu.elements.size(); ++i)
            if (moving.count(menu.elements[i].id)) {
                menu.elements[i].frame.x += dx;
                menu.elements[i].frame.y += dy;
            }
    };
    Project test = *model_.openProject();
    shifted(test);
    if (ButtonSpacing::push(test.menus[*mi], test, moving)) return warnSpacing(test);
    // A held key is one step: its repeats join the step of the press that began them, and a
    // fresh press starts a step of its own.
    model_.elements().nudge(menu_.id, ids, dx, dy, repeat ? ElementCommands::Press::repeat : ElementCommands::Press::fresh);
}

// ---- the remote

bool MenuCanvas::remoteKey(const QKeyEvent& key, bool act) {
    const MenuButton* L0 = lit();
    if (!L0) return false;
    if (const auto d = arrow(key.key())) {
        if (act) {
            if (const MenuButton* n = neighbour(menu_, *L0, *d)) {
                litButton_ = n->id;
                askPicture();
                refreshAccessible();
                update();
            }
        }
        return true;
    }
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Space) {
        if (act) {
            const MenuButton pressed = *L0;
            press(pressed);
        }
        return true;
    }
    return false;
}

void MenuCanvas::press(const MenuButton& button) {
    const auto& project = model_.openProject();
    if (!project) return;
    const PlayTarget& target = button.target;
    if (target.kind == PlayTarget::Kind::firstMenu) {
        if (!project->menus.empty()) model_.setSelection(Selection::menu(project->menus.front().id));
        return;
    }
    if (target.kind == PlayTarget::Kind::menu && project->menu(target.id)) {
        model_.setSelection(Selection::menu(target.id));
        return;
    }
    const std::string name = button.name.empty() ? "the button" : button.name;
    model_.setStatus("Remote: " + name + " → " + target.title(*project));
}

void MenuCanvas::endRemoteDrag(QPointF start, QPointF end) {
    routeDrag_.reset();
    const double s = scale();
    const QPointF t = end - start;
    if (L::isClick(t.x(), t.y())) {
        setFocus(Qt::MouseFocusReason);
        if (const MenuButton* e = L::remoteHit(menu_, end.x() / s, end.y() / s)) {
            litButton_ = e->id;
            askPicture();
            refreshAccessible();
        }
        update();
        return;
    }
    const MenuButton* from = L::remoteHit(menu_, start.x() / s, start.y() / s);
    const MenuButton* to = L::remoteHit(menu_, end.x() / s, end.y() / s);
    if (from && to && from->id != to->id) {
        const UUID b = from->id, e = to->id;
        litButton_ = b;
        model_.elements().setRoute(menu_.id, b, L::routeDirection(t.x() / s, t.y() / s), e);
        askPicture();
    }
    update();
}

} // namespace tamber::ui
