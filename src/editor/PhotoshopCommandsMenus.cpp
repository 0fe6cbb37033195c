// Menus made from imported Photoshop documents and their layers: a menu from a document (buttons
// in reading order play the titles in order, those past the disc's limit stay plain pictures),
// forgetting a document, showing or hiding one layer, and a layer as a button of its own.
#include "editor/PhotoshopCommands.h"
#include "editor/ElementCommands.h"
#include "editor/MenuEdits.h"
#include "psdimport/PSDImport.h"

#include <algorithm>
#include <unordered_set>

namespace tamber {

namespace {

// The layer's name without its "(+)" button marks, trimmed of spaces and tabs.
std::string layerButtonName(const PhotoshopLayer& layer) {
    // A text layer gives its words as they stand; marks and spaces are taken off layer names only.
    if (const TextStyle* style = layer.kind.textStyle()) return style->string;
    std::string name = layer.name;
    // Each search starts again from the front, so a mark formed by joining the text around an
    // erased one goes too. "(+) Play " becomes " Play " here and "Play" after trimming.
    for (size_t at = name.find("(+)"); at != std::string::npos; at = name.find("(+)")) name.erase(at, 3);
    const auto first = name.find_first_not_of(" \t");
    // A name of nothing but marks and blanks ends here; substr would throw if given npos as its
    // start.
    if (first == std::string::npos) return "";
    const auto last = name.find_last_not_of(" \t");
    return name.substr(first, last - first + 1);
}

// The first element made from the layer, or null. The pointer leads into the menu's own list, so
// it must not be kept across an edit.
const MenuElement* layerElement(const DiscMenu& menu, const UUID& layer) {
    const auto found = std::find_if(menu.elements.begin(), menu.elements.end(),
                                    [&](const MenuElement& e) { return e.layer == layer; });
    return found == menu.elements.end() ? nullptr : &*found;
}

} // namespace

void PhotoshopCommands::makeMenuFromPhotoshop(const UUID& documentID) {
    if (!document_.openProject()) return;
    const PhotoshopFile* document = document_.openProject()->psd(documentID);
    if (!document) return;
    DiscMenu menu = PSDImport::menu(*document);
    const auto& menus = document_.openProject()->menus;
    // The number is the place the menu will take: if three menus exist and one has this name, " 4"
    // is added.
    if (std::any_of(menus.begin(), menus.end(), [&](const DiscMenu& m) { return m.name == menu.name; }))
        menu.name += " " + std::to_string(menus.size() + 1);

    std::vector<Rect> frames;
    for (const MenuButton& button : menu.buttons) frames.push_back(menu.buttonFrame(button));
    // Holds indices into buttons, which line up with frames. With order 2, 0, 1 and two titles,
    // button 2 plays the first title, button 0 the second, and button 1 keeps the target it came
    // with.
    const std::vector<size_t> order = readingOrder(frames);
    auto& buttons = menu.buttons.mut();
    for (size_t i = 0; i < order.size() && i < document_.openProject()->media.size(); ++i)
        buttons[order[i]].target = PlayTarget::media(document_.openProject()->media[i].id);
    // Raised to 0 before the cast, since a negative int would become a huge size_t and lift the
    // limit.
    const size_t limit = size_t(std::max(document_.openProject()->maxButtons(), 0));
    size_t dropped = 0;
    if (order.size() > limit) {
        // Gathered by id because erasing shifts the indices that order holds. With a limit of 3
        // and order 4, 0, 2, 1, 3, buttons 1 and 3 go. Only the buttons are erased; their elements
        // stay.
        std::unordered_set<UUID> beyond;
        for (size_t i = limit; i < order.size(); ++i) beyond.insert(buttons[order[i]].id);
        dropped = beyond.size();
        std::erase_if(buttons, [&](const MenuButton& b) { return beyond.contains(b.id); });
        repairButtons(menu);
    }
    const std::string word = discWord(document_.openProject()->format);
    const int most = document_.openProject()->maxButtons();
    document_.edit("Make Menu from Photoshop", [&](Project& project) { project.menus.push_back(menu); });
    document_.setSelection(Selection::menu(menu.id));
    if (dropped == 0) return;
    document_.setStatus("A " + word + " menu can have " + std::to_string(most) + " buttons: " + std::to_string(dropped) +
              " more layer" + (dropped == 1 ? " is" : "s are") + " on " + menu.name + " as plain pictures.");
}

void PhotoshopCommands::deletePhotoshop(const UUID& documentID) {
    document_.prompter().endTextEditing();
    document_.edit("Delete Photoshop", [&](Project& project) {
        if (project.photoshop)
            project.photoshop->eraseIf([&](const PhotoshopFile& file) { return file.id == documentID; });
        for (const DiscMenu& menu : project.menus)
            if (menu.photoshop == documentID) {
                // Clears every menu that names the document in one pass, so the outer scan only
                // has to find the first. The menus keep their elements.
                for (DiscMenu& changed : project.menus.mut())
                    if (changed.photoshop == documentID) changed.photoshop.reset();
                break;
            }
    });
    if (document_.selection().kind == Selection::Kind::photoshop && document_.selection().id == documentID) document_.setSelection(Selection::none());
}

void PhotoshopCommands::setLayer(const UUID& menuID, const PhotoshopLayer& layer, bool on) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    document_.edit("Set Layer", [&](Project& project) {
        DiscMenu& menu = project.menus.mut()[size_t(*index)];
        if (!on) {
            // The ids are gathered first because removeElements changes the list being read.
            std::unordered_set<UUID> gone;
            for (const MenuElement& e : menu.elements)
                if (e.layer == layer.id) gone.insert(e.id);
            if (!gone.empty()) removeElements(menu, gone);
            return;
        }
        // Turning on a layer that is already shown adds no second copy; layerButtonBody relies on
        // this.
        if (layerElement(menu, layer.id)) return;
        // The layers listed before this one in the document. Stays empty when the menu's document
        // is not found, and the element then goes to the front of the list.
        std::unordered_set<UUID> beneath;
        if (const PhotoshopFile* document = project.psd(menu.photoshop)) {
            for (const PhotoshopLayer& l : document->layers) {
                if (l.id == layer.id) break;
                beneath.insert(l.id);
            }
        }
        // Looks from the end for the last element made from a layer beneath, and inserts just
        // after it. With layers A, B, C and elements A, x, C, where x has no layer, turning on B
        // finds A at 0 and gives A, B, x, C.
        size_t at = 0;
        const auto& list = menu.elements.vec();
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].layer && beneath.contains(*list[i].layer)) {
                at = i + 1;
                break;
            }
        menu.elements.insert(menu.elements.cbegin() + long(at), PSDImport::element(layer));
    });
    document_.fixSelection();
}

void PhotoshopCommands::addLayer(const UUID& menuID, const PhotoshopLayer& layer) {
    const auto index = document_.menuIndex(menuID);
    // The test of index comes first, since the menu is looked up through it. A layer that can't be
    // a button, or a menu already at its limit, leads to a plain element instead.
    const bool button = index && layer.buttonable && layer.dropZone != true &&
                        document_.openProject()->menus[size_t(*index)].buttons.size() < size_t(std::max(document_.openProject()->maxButtons(), 0));
    if (!button) {
        setLayer(menuID, layer, true);
        return;
    }
    document_.asOneStep("Add Layer", [&] { layerButtonBody(menuID, *index, layer, true); });
}

void PhotoshopCommands::setLayerButton(const UUID& menuID, const PhotoshopLayer& layer, bool on) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    document_.asOneStep("Set Layer Button", [&] { layerButtonBody(menuID, *index, layer, on); });
}

// Makes up to three edits in a row, so both callers wrap it in asOneStep to have them undone
// together.
void PhotoshopCommands::layerButtonBody(const UUID& menuID, int index, const PhotoshopLayer& layer, bool on) {
    if (on) setLayer(menuID, layer, true);
    if (!document_.openProject() || size_t(index) >= document_.openProject()->menus.size()) return;
    const DiscMenu& menu = document_.openProject()->menus[size_t(index)];
    const MenuElement* element = layerElement(menu, layer.id);
    if (!element) return;
    // Copied, because element points into a list that the edits below change.
    const UUID id = element->id;
    if (!on) {
        document_.edit("Set Layer Button", [&](Project& project) { tamber::takeOutOfButton(project.menus.mut()[size_t(index)], id); });
        return;
    }
    const MenuButton* current = menu.button(id);
    // A button of this element alone is left with the name and target it has. One that groups it
    // with others goes on to the check below.
    if (current && current->elementIDs == std::vector<UUID>{id}) return;
    // The layer turned on above stays on the menu as a plain element when it can't become a
    // button.
    if (auto problem = document_.elements().buttonProblem(menu, {id})) {
        document_.setStatus(std::move(*problem));
        return;
    }
    document_.elements().makeButton(menuID, {id});
    const std::string name = layerButtonName(layer);
    // The new button is found again by its contents: the one that holds this element and nothing
    // else.
    document_.edit("Set Layer Button", [&](Project& project) {
        for (MenuButton& button : project.menus.mut()[size_t(index)].buttons.mut())
            if (button.elementIDs == std::vector<UUID>{id}) {
                button.name = name;
                return;
            }
    });
}

} // namespace tamber
