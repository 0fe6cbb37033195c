/*
 * Gathers font names across the layers, checking those already kept by linear search, so
 * first-seen order survives without sorting.
 */
#include "photoshop/PSDDocument.h"

#include <algorithm>

namespace tamber {

std::vector<std::string> PSDDocument::fonts() const {
    std::vector<std::string> names;
    for (const PSDLayer& layer : layers)
        for (const std::string& name : layer.fontNames)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

} // namespace tamber
