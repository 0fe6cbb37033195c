/*
 * Makes the words, elements, buttons and pages that generated menus are put together from, each
 * element, button and page under a fresh random id. Words are measured through the menu renderer's
 * own attributed text, so a layout takes its sizes from the text the renderer builds.
 */
#include "layout/LayoutConventions.h"

#include "render/MenuRenderer.h"

namespace tamber::MenuLayout {

namespace {
constexpr double unlimited = 10000;
}

TextStyle whiteStyle(std::string text, double size) {
    TextStyle style;
    style.string = std::move(text);
    style.font = "Helvetica Neue";
    style.size = size;
    style.bold = true;
    style.color = RGBA{1, 1, 1, 1};
    style.align = TextAlign::center;
    style.shadow = true;
    style.outlined = false;
    style.outlineColor = RGBA{0, 0, 0, 1};
    return style;
}

double textWidth(const TextStyle& style) {
    return MenuRenderer::attributed(style, std::nullopt, true).measure(unlimited).width();
}

double textHeight(const TextStyle& style, double width) {
    return MenuRenderer::attributed(style, std::nullopt, true).measure(width).height();
}

MenuElement newElement(std::string name, ElementKind kind, Rect frame) {
    MenuElement element;
    element.id = UUID::random();
    element.name = std::move(name);
    element.kind = std::move(kind);
    element.frame = frame;
    return element;
}

// The button refers to its element by id, so the caller must also put that element into the same
// menu.
MenuButton newButton(std::string name, const UUID& element, PlayTarget target) {
    MenuButton button;
    button.id = UUID::random();
    button.name = std::move(name);
    button.elementIDs = {element};
    button.target = target;
    return button;
}

// Elements and buttons start empty and the id is new; a first page named "Scenes" gives "Scenes 2"
// for number 2.
DiscMenu furtherPage(const DiscMenu& first, int number) {
    DiscMenu page;
    page.id = UUID::random();
    page.name = first.name + " " + std::to_string(number);
    page.background = first.background;
    page.highlight = first.highlight;
    page.highlightColor = first.highlightColor;
    page.activateColor = first.activateColor;
    page.timeout = 0;
    page.timeoutTarget = PlayTarget::playAll();
    page.loopLength = 15;
    return page;
}

} // namespace tamber::MenuLayout
