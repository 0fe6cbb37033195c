#pragma once
// Photoshop documents in the open document: importing them with their fonts, and the menus and
// buttons made of their layers. Each edit is one journal step named for what it does.
// Defined in PhotoshopCommands.cpp (documents and fonts) and PhotoshopCommandsMenus.cpp.
#include "editor/AppModel.h"
#include "platform/WaitGroup.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tamber {

class PhotoshopCommands {
public:
    explicit PhotoshopCommands(AppModel& document) : document_(document) {}

    // Reads and converts the document in the background and adds it to the project, or selects
    // the earlier import of the same file. Nothing happens before the project has a folder.
    void importPhotoshop(const std::filesystem::path& document);
    // Tells about fonts the document named usedBy needs and this computer lacks, and offers to
    // download them and then to search the web for the rest.
    void offerFonts(const std::vector<std::string>& missing, const std::string& usedBy);
    void makeMenuFromPhotoshop(const UUID& document);
    void deletePhotoshop(const UUID& document);
    void setLayer(const UUID& menu, const PhotoshopLayer& layer, bool on);
    void addLayer(const UUID& menu, const PhotoshopLayer& layer);
    void setLayerButton(const UUID& menu, const PhotoshopLayer& layer, bool on);

private:
    void layerButtonBody(const UUID& menu, int menuIndex, const PhotoshopLayer& layer, bool on);

    AppModel& document_;
    WaitGroup reads_; // documents read side by side
};

} // namespace tamber
