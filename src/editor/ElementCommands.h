#pragma once
// The edits of one menu's elements and buttons in the open document: making and taking apart
// buttons, adding elements, the element clipboard, layers, arranging and routes. Each operation
// is one journal step named for what it does; a menu id that names no menu does nothing.
// Defined in ElementCommandsButtons.cpp, ElementCommandsAdding.cpp, ElementCommandsClipboard.cpp
// and ElementCommandsLayers.cpp.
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

private:
    void addAsButton(const std::string& step, MenuElement element, int menuIndex, std::optional<PlayTarget> target);

    AppModel& document_;
};

} // namespace tamber
