/*
 * Sorts a document's layers by their isBackground flag.
 */
#include "model/Photoshop.h"

namespace tamber {

// The pointer leads into layers, so changing that list can leave it dangling.
const PhotoshopLayer* PhotoshopFile::background() const {
    for (const PhotoshopLayer& layer : layers)
        if (layer.isBackground) return &layer;
    return nullptr;
}

std::vector<PhotoshopLayer> PhotoshopFile::placeable() const {
    std::vector<PhotoshopLayer> list;
    for (const PhotoshopLayer& layer : layers)
        if (!layer.isBackground) list.push_back(layer);
    return list;
}

} // namespace tamber
