// The canvas to assistive tools: each visible element an accessible child (its name; a button
// when it is in a button, else text or a graphic; its rectangle; whether it is selected), then
// the corner handles of the selection ("Resize top left" …), then the inline editor while it is
// open. In remote mode the lit button's element is the focused child, otherwise the element the
// keys act on while the canvas has the focus (then the canvas itself is not reported focused:
// one object has the focus at a time). Pressing an element's child selects it.
#include "ui/canvas/MenuCanvas.h"

#include "editor/AppModel.h"
#include "ui/canvas/CanvasLogic.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTextEdit>

#include <map>

namespace tamber::ui {

namespace L = CanvasLogic;

namespace {

// One child: an element (corner -1) or one of its corner handles.
struct ChildKey {
    UUID element;
    int corner = -1;
    // Orders the keys of the ids map. An element and its four handles share the element's text and
    // differ by corner, so they stay five separate entries, the element itself first.
    friend bool operator<(const ChildKey& a, const ChildKey& b) {
        return a.element.text() != b.element.text() ? a.element.text() < b.element.text() : a.corner < b.corner;
    }
};

} // namespace

// The child list is not stored: keys() builds it anew from the canvas at each call, so an index
// holds only until the menu, selection or mode changes. What is kept is one registered interface
// per ChildKey, so a tool that asks twice for the same child gets the same object.
class MenuCanvasAccessible : public QAccessibleWidget {
public:
    explicit MenuCanvasAccessible(MenuCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::Canvas) {}
    ~MenuCanvasAccessible() override;

    MenuCanvas* canvas() const { return static_cast<MenuCanvas*>(widget()); }

    // The children now, in order.
    static std::vector<ChildKey> keys(const MenuCanvas* c) {
        std::vector<ChildKey> list;
        if (c->options().readOnly) return list;
        for (const MenuElement& e : c->menu().elements)
            if (!e.hidden && L::finite(L::hitBox(e))) list.push_back({e.id, -1});
        if (c->options().remote) return list;
        for (const UUID& id : c->selectedIDs()) {
            const MenuElement* e = c->menu().element(id);
            // Handles sit on the corners of the frame, so the frame is tested here and not the hit
            // box used for the elements above.
            if (!e || c->menu().isLocked(id) || !L::finite(e->frame)) continue;
            for (int corner = 0; corner < 4; ++corner) list.push_back({id, corner});
        }
        return list;
    }

    QAccessibleInterface* childFor(const ChildKey& key) const;

    // The inline editor counts as one more child after the listed ones; child() and indexOfChild
    // keep to the same order. Three elements with one unlocked selected give 3 + 4 = 7 keys at 0
    // to 6, and an open editor is child 7.
    int childCount() const override {
        return int(keys(canvas()).size()) + (canvas()->inlineEditor() ? 1 : 0);
    }
    QAccessibleInterface* child(int index) const override {
        const auto list = keys(canvas());
        if (index >= 0 && index < int(list.size())) return childFor(list[std::size_t(index)]);
        if (index == int(list.size()) && canvas()->inlineEditor())
            return QAccessible::queryAccessibleInterface(canvas()->inlineEditor());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    // Takes screen coordinates, as rect() returns them. Going from last to first finds the editor
    // and the handles before the elements, and among overlapping elements the one later in layer
    // order.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* c = child(i);
            if (c && c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (canvas()->inlineEditor() && canvas()->inlineEditor()->hasFocus())
            return QAccessible::queryAccessibleInterface(canvas()->inlineEditor());
        if (const auto focused = focusedElement(canvas())) return childFor({*focused, -1});
        return nullptr;
    }
    // The element child that has the focus, if one does.
    static std::optional<UUID> focusedElement(const MenuCanvas* c) {
        if (c->options().readOnly) return std::nullopt;
        if (c->options().remote) {
            const MenuButton* lit = c->lit();
            if (!lit || lit->elementIDs.empty()) return std::nullopt;
            // The first of the button's elements stands for the whole button. This branch does not
            // ask whether the canvas has the keyboard focus, unlike the one below.
            const MenuElement* e = c->menu().element(lit->elementIDs.front());
            return e && !e->hidden ? std::optional(e->id) : std::nullopt;
        }
        if (!c->hasFocus()) return std::nullopt;
        const auto key = c->keyElement();
        const MenuElement* e = key ? c->menu().element(*key) : nullptr;
        // The same conditions as in keys(), so an element reported here as focused is also in the
        // child list.
        if (!e || e->hidden || !L::finite(L::hitBox(*e))) return std::nullopt;
        return key;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (s.focused && focusedElement(canvas()) && !canvas()->options().remote) s.focused = false;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = canvas()->accessibleName();
            return name.isEmpty() ? QStringLiteral("Menu") : name;
        }
        if (t == QAccessible::Description && canvas()->options().readOnly)
            return QStringLiteral("Click to edit this menu");
        // Remote mode falls through to the base text, because Return and the arrows work the light
        // there and this hint would mislead.
        if (t == QAccessible::Description && !canvas()->options().remote)
            return QStringLiteral("Tab moves between the elements, Return types an element's words, "
                                  "Escape lets the selection go, Ctrl+Tab leaves the menu");
        return QAccessibleWidget::text(t);
    }

    // Mutable because childFor is const yet creates interfaces on first use. Entries for deleted
    // elements remain until the destructor; their interfaces report themselves invalid meanwhile.
    mutable std::map<ChildKey, QAccessible::Id> ids;
};

namespace {

// Holds the canvas and a key, never a pointer to the element: setMenu replaces the canvas's copy
// of the menu, so each call looks the element up again.
class CanvasChild : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CanvasChild(MenuCanvas* canvas, ChildKey key) : canvas_(canvas), key_(key) {}

    // False once the canvas is destroyed or the element has left the menu. The methods below that
    // use the element test this first, since a tool may hold the interface longer than either
    // lives.
    bool isValid() const override {
        if (!canvas_) return false;
        const MenuElement* e = canvas_->menu().element(key_.element);
        return e != nullptr;
    }
    // No QObject stands behind a child, so Qt cannot find its interface by object; this is why
    // childFor registers it and keeps the id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return canvas_ ? canvas_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return canvas_ ? QAccessible::queryAccessibleInterface(canvas_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const MenuElement* e = canvas_->menu().element(key_.element);
        if (key_.corner >= 0) {
            if (t == QAccessible::Name) return QString::fromUtf8(MenuCanvas::handleNames[key_.corner]);
            return {};
        }
        if (t == QAccessible::Name) return QString::fromStdString(e->name);
        if (t == QAccessible::Description && canvas_->menu().isLocked(e->id))
            return QStringLiteral("Locked: unlock it in the Inspector to move or resize it");
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        QRectF box;
        // Repeats the handle geometry of paintEditing, 9 by 9 and centred on the frame's corner; a
        // change to one must be made to the other.
        if (key_.corner >= 0) {
            const MenuElement* e = canvas_->menu().element(key_.element);
            const QRectF frame = L::scaled(e->frame, canvas_->scale()).translated(canvas_->canvasRect().topLeft());
            const QPointF c(frame.left() + ((key_.corner % 2) ? frame.width() : 0),
                            frame.top() + (key_.corner >= 2 ? frame.height() : 0));
            box = QRectF(c - QPointF(4.5, 4.5), QSizeF(9, 9));
        } else {
            box = canvas_->elementRect(key_.element);
        }
        // Rounds outwards, so the whole shape is covered: a span from 10.5 to 19.5 becomes 10 to
        // 20.
        const QRect local = box.toAlignedRect();
        return QRect(canvas_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        // Also answers for an invalid child, before the lookup below would use a null element.
        if (key_.corner >= 0 || !isValid()) return QAccessible::Button;
        const MenuElement* e = canvas_->menu().element(key_.element);
        if (canvas_->menu().button(e->id)) return QAccessible::Button;
        return e->kind.isText() ? QAccessible::StaticText : QAccessible::Graphic;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (key_.corner >= 0) return s;
        s.selectable = true;
        s.focusable = true;
        const auto selected = canvas_->selectedIDs();
        s.selected = std::find(selected.begin(), selected.end(), key_.element) != selected.end();
        // Asks the same function as the canvas's focusChild, so that parent and child agree on who
        // has the focus.
        s.focused = MenuCanvasAccessible::focusedElement(canvas_) == std::optional(key_.element);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: with two base classes the action part lies at another address than the
        // object's start, and a bare this turned into void* would be read as the wrong type.
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (key_.corner >= 0) return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override {
        // Tested again here because a tool can call this on an interface it got earlier, after the
        // element has gone.
        if (name == pressAction() && isValid() && key_.corner < 0) canvas_->select(key_.element);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<MenuCanvas> canvas_;
    ChildKey key_;
};

// The text must equal the class's full name with its namespaces, so renaming or moving MenuCanvas
// has to change it too. Returning null lets Qt go on to other factories.
QAccessibleInterface* canvasFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("tamber::ui::MenuCanvas") && object && object->isWidgetType())
        return new MenuCanvasAccessible(static_cast<MenuCanvas*>(object));
    return nullptr;
}

} // namespace

// The children were registered with Qt's accessibility cache and are deleted through it by id, not
// with delete.
MenuCanvasAccessible::~MenuCanvasAccessible() {
    for (const auto& [_, id] : ids) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* MenuCanvasAccessible::childFor(const ChildKey& key) const {
    const auto found = ids.find(key);
    // An id can outlive its interface; the lookup then gives null and a fresh child is registered
    // under the same key.
    if (found != ids.end())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(found->second)) return iface;
    auto* iface = new CanvasChild(canvas(), key);
    ids[key] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// Compares with interfaces already handed out and creates none: a child that was never asked for
// cannot be the one passed in. The editor has its own interface outside ids, so it is recognised
// by its object.
int MenuCanvasAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto list = keys(canvas());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto found = ids.find(list[i]);
        if (found != ids.end() && QAccessible::accessibleInterface(found->second) == child) return int(i);
    }
    if (canvas()->inlineEditor() && child && child->object() == canvas()->inlineEditor()) return int(list.size());
    return -1;
}

// Lives here because it needs MenuCanvasAccessible, which no header declares. The event is built
// from the child's interface, as there is no QObject to name, and childFor makes sure that
// interface is registered.
void MenuCanvas::announceKeyElement() {
    if (!QAccessible::isActive()) return;
    auto* self = static_cast<MenuCanvasAccessible*>(QAccessible::queryAccessibleInterface(this));
    const auto focused = self ? MenuCanvasAccessible::focusedElement(this) : std::nullopt;
    if (!focused) return;
    QAccessibleInterface* child = self->childFor({*focused, -1});
    QAccessibleEvent event(child, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void installCanvasAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(canvasFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tamber::ui
