// One element's or button's settings that are more than a field: the ones whose step is named
// for the way they go (lock or unlock), and the ones that change more than the value set (words
// that fit their box and rename their button, a nudge that moves several elements).
#include "editor/ElementCommands.h"
#include "editor/Fields.h"
#include "render/MenuRenderer.h"

#include <algorithm>
#include <unordered_set>

namespace tamber {

namespace {

// The first button made of the element takes the name.
void renameButtonOf(DiscMenu& menu, const UUID& element, const std::string& name) {
    // The search reads through the const view and takes writable access only for the button that
    // changes. Without a button for the element nothing happens.
    for (size_t i = 0; i < menu.buttons.size(); ++i) {
        const auto& ids = std::as_const(menu.buttons)[i].elementIDs;
        if (std::find(ids.begin(), ids.end(), element) != ids.end()) {
            menu.buttons[i].name = name;
            return;
        }
    }
}

} // namespace

void ElementCommands::setDefaultButton(const UUID& menu, const UUID& button, bool isDefault) {
    document_.edit(isDefault ? "Set Default Button" : "Clear Default Button", [&](Project& p) {
        DiscMenu* m = Find::menu(p, menu);
        // The button must be in this menu, so the default is never set to an id from elsewhere.
        if (!m || !Find::button(p, menu, button)) return;
        if (isDefault)
            m->defaultButton = button;
        else
            m->defaultButton.reset();
    });
}

// `from` affects only the name of the step, so the same change reads "Lock Layer" or "Lock
// Element" depending on where it was made. `lockLayer` differs in comparing with the present value
// before it edits.
void ElementCommands::setLocked(const UUID& menu, const UUID& element, bool locked, From from) {
    const bool layers = from == From::layers;
    const char* step = locked ? (layers ? "Lock Layer" : "Lock Element") : (layers ? "Unlock Layer" : "Unlock Element");
    document_.edit(step, [&](Project& p) {
        if (MenuElement* e = Find::element(p, menu, element)) e->locked = locked;
    });
}

// Works like `setLocked`: the place it was called from picks the wording, and the value is set the
// same way.
void ElementCommands::setHidden(const UUID& menu, const UUID& element, bool hidden, From from) {
    const bool layers = from == From::layers;
    const char* step = hidden ? (layers ? "Hide Layer" : "Hide Element") : (layers ? "Show Layer" : "Show Element");
    document_.edit(step, [&](Project& p) {
        if (MenuElement* e = Find::element(p, menu, element)) e->hidden = hidden;
    });
}

void ElementCommands::setEffectsOn(const UUID& menu, const UUID& element, bool on) {
    document_.edit(on ? "Turn Effects On" : "Turn Effects Off", [&](Project& p) {
        MenuElement* e = Find::element(p, menu, element);
        // Only effects that exist can be switched; turning them on for an element without any
        // creates none.
        if (e && e->effects) e->effects->on = on;
    });
}

// A value adds or replaces the caption and no value removes it, which also decides the step's
// name.
void ElementCommands::setCaption(const UUID& menu, const UUID& element, const std::optional<TextStyle>& caption) {
    document_.edit(caption ? "Add Name" : "Remove Name", [&](Project& p) {
        if (MenuElement* e = Find::element(p, menu, element)) e->caption = caption;
    });
}

void ElementCommands::setFrameEdge(const UUID& menu, const UUID& element, Edge edge, double value) {
    const bool size = edge == Edge::width || edge == Edge::height;
    document_.edit(size ? "Resize Element" : "Move Element", [&](Project& p) {
        MenuElement* e = Find::element(p, menu, element);
        if (!e) return;
        // One field is set and the other three stay: a new x moves the element at the same width,
        // and a new width keeps its left edge.
        Rect& f = e->frame;
        (edge == Edge::x ? f.x : edge == Edge::y ? f.y : edge == Edge::width ? f.width : f.height) = value;
    });
}

void ElementCommands::setTextStyle(const UUID& menu, const UUID& element, const TextStyle& style, Styled styled,
                                   const std::optional<std::string>& key) {
    const bool name = styled == Styled::name;
    const std::string step = name ? "Change Name Style" : "Change Text";
    // One body serves both ways of recording at the end, so a merged change and a single step have
    // the same effect.
    const auto body = [&](Project& p) {
        DiscMenu* m = Find::menu(p, menu);
        MenuElement* e = Find::element(p, menu, element);
        if (!m || !e) return;
        // A caption's style changes nothing else: the box, the element's name and its button stay.
        if (name) {
            e->caption = style;
            return;
        }
        // The old style has to be copied before the next line replaces it. An element that was no
        // text is compared with a default style, and becomes a text.
        const TextStyle was = e->kind.textStyle() ? *e->kind.textStyle() : TextStyle{};
        e->kind = ElementKind::text(style);
        // Only the words, size, font and boldness lead to a new fit. A new colour or shadow leaves
        // a box the user has sized by hand as it is.
        if (style.string != was.string || style.size != was.size || style.font != was.font || style.bold != was.bold)
            MenuRenderer::fitToWords(*e, p.designSize());
        // The names follow only when the words change, so a button that was given its own name
        // keeps it through a mere change of style.
        if (style.string != was.string) {
            e->name = style.string;
            renameButtonOf(*m, element, style.string);
        }
    };
    // With a key, changes that follow each other under that key can join into one step, as while a
    // slider is dragged; without one, each call is its own step.
    if (key)
        document_.change(step, *key, body);
    else
        document_.edit(step, body);
}

void ElementCommands::typeWords(const UUID& menu, const UUID& element, const std::string& words) {
    // The element's id is part of the key, so typing in one text never joins the step of another.
    document_.change("Typing", "inline-" + element.text(), [&](Project& p) {
        DiscMenu* m = Find::menu(p, menu);
        MenuElement* e = Find::element(p, menu, element);
        if (!m || !e) return;
        // For a text the words also become the element's and its button's name. They are set
        // before the fit, which measures them. A caption only takes the words.
        if (TextStyle* style = e->kind.textStyle()) {
            style->string = words;
            e->name = words;
            MenuRenderer::fitToWords(*e, p.designSize());
            renameButtonOf(*m, element, words);
        } else if (e->caption) {
            e->caption->string = words;
        }
    });
}

void ElementCommands::nudge(const UUID& menu, const std::vector<UUID>& elements, double dx, double dy, Press press) {
    // As a set, an id given twice still moves its element once.
    const std::unordered_set<UUID> moving(elements.begin(), elements.end());
    // A new key press closes the running step, while the repeats of a held key join it: one press
    // and four repeats with dx = 1 are undone together as a move of 5.
    if (press == Press::fresh) document_.endMerging();
    document_.change("Nudge", "nudge-" + menu.text(), [&](Project& p) {
        DiscMenu* m = Find::menu(p, menu);
        if (!m) return;
        // Elements that do not move are only read through the const view; writable access is taken
        // just for those that do.
        for (size_t i = 0; i < m->elements.size(); ++i)
            if (moving.count(std::as_const(m->elements)[i].id)) {
                m->elements[i].frame.x += dx;
                m->elements[i].frame.y += dy;
            }
    });
}

} // namespace tamber
