#pragma once
// The fields of a menu, its buttons and its elements that the inspectors set, each declared once
// with the undo step it makes and, for typing, sliders and colour wells, the key that merges a
// run of writes into one step (editor/Fields.h).
#include "editor/Fields.h"

namespace tamber::MenuFields {

// ---- a menu
inline EditField<std::string> name(UUID menu) { return {"Rename Menu", "menu name", menuField(menu, &DiscMenu::name)}; }
inline EditField<HighlightStyle> highlight(UUID menu) { return {"Highlight Style", {}, menuField(menu, &DiscMenu::highlight)}; }
inline EditField<RGBA> highlightColour(UUID menu) {
    return {"Highlight Colour", "highlightColor", menuField(menu, &DiscMenu::highlightColor)};
}
inline EditField<RGBA> activatedColour(UUID menu) {
    return {"Activated Colour", "activateColor", menuField(menu, &DiscMenu::activateColor)};
}
inline EditField<std::optional<UUID>> defaultButton(UUID menu) {
    return {"Default Button", {}, menuField(menu, &DiscMenu::defaultButton)};
}
// In seconds; 0 waits.
inline EditField<double> timeout(UUID menu) { return {"Time-out", "timeout", menuField(menu, &DiscMenu::timeout)}; }
inline EditField<PlayTarget> timeoutTarget(UUID menu) { return {"Time-out Target", {}, menuField(menu, &DiscMenu::timeoutTarget)}; }
inline EditField<std::optional<double>> musicVolume(UUID menu) {
    return {"Music Volume", "music volume", menuField(menu, &DiscMenu::musicVolume)};
}
inline EditField<double> loopLength(UUID menu) { return {"Loop Length", "loop length", menuField(menu, &DiscMenu::loopLength)}; }

// ---- its background
// The colour of a colour background; setting it makes the background a colour.
inline EditField<RGBA> backgroundColour(UUID menu) {
    return {"Background Colour", "background colour",
            inMenu<RGBA>(
                menu, [](const DiscMenu& m) { return m.background.asColor() ? std::optional(*m.background.asColor()) : std::nullopt; },
                [](Project&, DiscMenu& m, const RGBA& c) { m.background = MenuBackground::color(c); })};
}
// Where a video background starts playing, in seconds into the file; nothing for other backgrounds.
inline EditField<double> backgroundStart(UUID menu) {
    return {"Background Start", "start",
            inMenu<double>(
                menu, [](const DiscMenu& m) { return m.background.asVideo() ? std::optional(m.background.asVideo()->start) : std::nullopt; },
                [](Project&, DiscMenu& m, const double& start) {
                    if (const auto* v = m.background.asVideo()) m.background = MenuBackground::video(v->path, start, v->length);
                })};
}
// How much of a video background plays, which is also the menu's loop; nothing for other backgrounds.
inline EditField<double> backgroundLength(UUID menu) {
    return {"Background Length", "length",
            inMenu<double>(
                menu, [](const DiscMenu& m) { return m.background.asVideo() ? std::optional(m.background.asVideo()->length) : std::nullopt; },
                [](Project&, DiscMenu& m, const double& length) {
                    if (const auto* v = m.background.asVideo()) {
                        m.background = MenuBackground::video(v->path, v->start, length);
                        m.loopLength = length;
                    }
                })};
}

// ---- a button; typing its name is keyed by the button, so two buttons' names are two steps
inline EditField<std::string> buttonName(UUID menu, UUID button) {
    return {"Rename Button", button.text(), buttonField(menu, button, &MenuButton::name)};
}
inline EditField<PlayTarget> buttonAction(UUID menu, UUID button) {
    return {"Set Action", {}, buttonField(menu, button, &MenuButton::target)};
}
// One of the button's four routes (`&MenuButton::up` …); none: the arrow-key rule decides.
inline EditField<std::optional<UUID>> buttonRoute(UUID menu, UUID button, std::optional<UUID> MenuButton::*route) {
    return {"Set Route", {}, buttonField(menu, button, route)};
}

// ---- an element
inline EditField<std::string> elementName(UUID menu, UUID element) {
    return {"Rename Element", "name", elementField(menu, element, &MenuElement::name)};
}
inline EditField<double> opacity(UUID menu, UUID element) {
    return {"Change Opacity", "opacity", elementField(menu, element, &MenuElement::opacity)};
}
// The box of a text element made to fit its words.
inline EditField<Rect> fittedFrame(UUID menu, UUID element) {
    return {"Fit Box to Text", {}, elementField(menu, element, &MenuElement::frame)};
}
// A shape's colour and corner radius (design units); nothing for other elements.
inline EditField<RGBA> shapeColour(UUID menu, UUID element) {
    return {"Change Colour", "colour",
            inElement<RGBA>(
                menu, element, [](const MenuElement& e) { return e.kind.asShape() ? std::optional(e.kind.asShape()->color) : std::nullopt; },
                [](MenuElement& e, const RGBA& c) {
                    if (const auto* s = e.kind.asShape()) e.kind = ElementKind::shape(c, s->corner);
                })};
}
inline EditField<double> corners(UUID menu, UUID element) {
    return {"Change Corners", "corners",
            inElement<double>(
                menu, element, [](const MenuElement& e) { return e.kind.asShape() ? std::optional(e.kind.asShape()->corner) : std::nullopt; },
                [](MenuElement& e, const double& radius) {
                    if (const auto* s = e.kind.asShape()) e.kind = ElementKind::shape(s->color, radius);
                })};
}
// A preview window's video, its still frame (seconds into the video) and whether it moves;
// nothing for other elements.
inline EditField<UUID> previewMedia(UUID menu, UUID element) {
    return {"Change Preview", {},
            inElement<UUID>(
                menu, element, [](const MenuElement& e) { return e.kind.asPreview() ? std::optional(e.kind.asPreview()->media) : std::nullopt; },
                [](MenuElement& e, const UUID& media) {
                    if (const auto* pv = e.kind.asPreview()) e.kind = ElementKind::preview(media, pv->time, pv->animated);
                })};
}
inline EditField<double> previewFrame(UUID menu, UUID element) {
    return {"Change Frame", "frame",
            inElement<double>(
                menu, element, [](const MenuElement& e) { return e.kind.asPreview() ? std::optional(e.kind.asPreview()->time) : std::nullopt; },
                [](MenuElement& e, const double& t) {
                    if (const auto* pv = e.kind.asPreview()) e.kind = ElementKind::preview(pv->media, t, pv->animated);
                })};
}
inline EditField<bool> previewMoving(UUID menu, UUID element) {
    return {"Change Preview", {},
            inElement<bool>(
                menu, element, [](const MenuElement& e) { return e.kind.asPreview() ? std::optional(e.kind.asPreview()->animated) : std::nullopt; },
                [](MenuElement& e, const bool& on) {
                    if (const auto* pv = e.kind.asPreview()) e.kind = ElementKind::preview(pv->media, pv->time, on);
                })};
}

} // namespace tamber::MenuFields
