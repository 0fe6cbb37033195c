#pragma once
// The edits of one menu's elements and buttons in the open document: making and taking apart
// buttons, adding elements, the element clipboard, layers, arranging and routes. Each operation
// is one journal step named for what it does; a menu id that names no menu does nothing.
// Defined in ElementCommandsButtons.cpp, ElementCommandsAdding.cpp, ElementCommandsClipboard.cpp,
// ElementCommandsLayers.cpp and ElementCommandsSettings.cpp.
#include "editor/AppModel.h"
#include "editor/MenuEdits.h"
#include "render/ArrowKeys.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tamber {

class ElementCommands {
public:
    explicit ElementCommands(AppModel& document) : document_(document) {}

    std::optional<std::string> buttonProblem(const DiscMenu& menu, const std::vector<UUID>& elements) const;
    void makeButton(const UUID& menu, const std::vector<UUID>& elements);
    void takeOutOfButton(const UUID& menu, const UUID& element);
    void removeButton(const UUID& menu, const UUID& button);
    void addText(const UUID& menu);
    void addShape(const UUID& menu);
    void addPreview(const UUID& menu, const UUID& media);
    void addPicture(const UUID& menu, const std::filesystem::path& file);
    // The point in design units.
    void dropMedia(const UUID& menu, const UUID& media, double x, double y);
    void setZoneButton(const UUID& menu, const UUID& zone, bool on);
    void copyElements(const UUID& menu, const std::vector<UUID>& elements);
    void pasteElements(const UUID& menu);
    // Where duplicates go: on the originals, or moved 20 design units right and down.
    enum class Placement { offset, inPlace };
    void duplicateElements(const UUID& menu, const std::vector<UUID>& elements, Placement placement);
    void deleteElements(const UUID& menu, const std::vector<UUID>& elements);
    // Positive places toward the front.
    void moveLayer(const UUID& menu, const UUID& element, long long places);
    // The layer list's On and lock ticks: "Show Layer" or "Hide Layer", "Lock Layer" or
    // "Unlock Layer"; no step when the layer already is so.
    void showLayer(const UUID& menu, const UUID& element, bool shown);
    void lockLayer(const UUID& menu, const UUID& element, bool locked);
    void arrange(const UUID& menu, const std::vector<UUID>& elements, Arrange how);
    // No target clears the route.
    void setRoute(const UUID& menu, const UUID& button, Direction direction, std::optional<UUID> target);

    // ---- one element's or button's settings (ElementCommandsSettings.cpp); the plain fields are
    // in editor/MenuFields.h
    // "Set Default Button" or "Clear Default Button".
    void setDefaultButton(const UUID& menu, const UUID& button, bool isDefault);
    // Where a lock or hide is asked for, which names its step: "Lock Element" in the inspector,
    // "Lock Layer" in the list of layers.
    enum class From { inspector, layers };
    // "Lock Element" or "Unlock Element" ("Lock Layer" or "Unlock Layer").
    void setLocked(const UUID& menu, const UUID& element, bool locked, From from);
    // "Hide Element" or "Show Element" ("Hide Layer" or "Show Layer").
    void setHidden(const UUID& menu, const UUID& element, bool hidden, From from);
    // "Turn Effects On" or "Turn Effects Off": the layer effects a Photoshop element came with.
    void setEffectsOn(const UUID& menu, const UUID& element, bool on);
    // "Add Name" or "Remove Name": the name shown under a preview window.
    void setCaption(const UUID& menu, const UUID& element, const std::optional<TextStyle>& caption);
    // "Move Element" (x, y) or "Resize Element" (width, height): one edge of the frame, in design units.
    enum class Edge { x, y, width, height };
    void setFrameEdge(const UUID& menu, const UUID& element, Edge edge, double value);
    // "Change Text" (a text element's words and lettering) or "Change Name Style" (a preview's
    // name). New words, size, font or weight fit the text's box to its words again, and new words
    // rename the element and its button. With a key the control's run of writes is one step.
    enum class Styled { words, name };
    void setTextStyle(const UUID& menu, const UUID& element, const TextStyle& style, Styled styled,
                      const std::optional<std::string>& key);
    // "Typing": the words typed on the menu itself, a run of them one step; the box fits them.
    void typeWords(const UUID& menu, const UUID& element, const std::string& words);
    // "Nudge": the elements moved by the offset in design units. The repeats of a held key join
    // the step of the press that began them.
    enum class Press { fresh, repeat };
    void nudge(const UUID& menu, const std::vector<UUID>& elements, double dx, double dy, Press press);

private:
    void addAsButton(const std::string& step, MenuElement element, int menuIndex, std::optional<PlayTarget> target);

    AppModel& document_;
};

} // namespace tamber
