// A new menu made from an imported Photoshop file, and the element that shows one of its layers.
#include "psdimport/PSDImport.h"

#include <algorithm>

namespace tamber::PSDImport {

namespace {

constexpr std::string_view buttonMark = "(+)";

// Only a leading mark counts: "(+) Play" is a button, "Play (+)" is not.
bool marked(const PhotoshopLayer& layer) { return layer.name.starts_with(buttonMark); }

// The layer's name without its "(+)" marks, spaces and tabs trimmed.
std::string buttonName(const PhotoshopLayer& layer) {
    // A type layer's button takes its words unchanged, marks included.
    if (const TextStyle* style = layer.kind.textStyle()) return style->string;
    std::string name = layer.name;
    // The search resumes where the mark was cut out, so "(+)(+) Play" loses both and ends as
    // "Play".
    for (auto at = name.find(buttonMark); at != std::string::npos; at = name.find(buttonMark, at))
        name.erase(at, buttonMark.size());
    const auto first = name.find_first_not_of(" \t");
    // A name of nothing but marks and blanks gives an empty button name.
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

} // namespace

DiscMenu menu(const PhotoshopFile& file) {
    DiscMenu menu;
    menu.name = file.name;
    menu.highlight = HighlightStyle::outline;
    menu.highlightColor = RGBA{1.0, 0.83, 0.1, 1.0};
    menu.activateColor = RGBA{216.0 / 255, 57.0 / 255, 43.0 / 255, 1.0};
    menu.timeout = 0;
    menu.timeoutTarget = PlayTarget::playAll();
    menu.loopLength = 15;
    menu.photoshop = file.id;

    const PhotoshopLayer* background = file.background();
    const std::string* picture = background ? background->kind.imagePath() : nullptr;
    // Black stands in when there is no background layer or it holds no picture.
    menu.background = picture ? MenuBackground::image(*picture) : MenuBackground::color(RGBA{0, 0, 0, 1});

    const std::vector<PhotoshopLayer> placeable = file.placeable();
    // A single marked layer switches the whole menu to marks, and buttonable layers without one
    // become plain elements.
    const bool byMark = std::any_of(placeable.begin(), placeable.end(), marked);
    for (const PhotoshopLayer& layer : placeable) {
        if (layer.hidden) continue;
        MenuElement shown = element(layer);
        if (byMark ? marked(layer) : layer.buttonable) {
            MenuButton button;
            button.name = buttonName(layer);
            // The button refers to its element by id, so the element is made first and moved into
            // the menu only after its id is read.
            button.elementIDs = {shown.id};
            button.target = PlayTarget::firstMenu();
            menu.buttons.push_back(std::move(button));
        }
        menu.elements.push_back(std::move(shown));
    }
    return menu;
}

// Copies the layer's look and keeps its id as the link back.
MenuElement element(const PhotoshopLayer& layer) {
    MenuElement element;
    element.name = layer.name;
    element.kind = layer.kind;
    element.frame = layer.frame;
    element.opacity = layer.opacity;
    element.effects = layer.effects;
    // Visible even for a hidden layer; menu leaves those out before calling this.
    element.hidden = false;
    element.caption.reset();
    element.captionGap = 8;
    element.layer = layer.id;
    return element;
}

} // namespace tamber::PSDImport
