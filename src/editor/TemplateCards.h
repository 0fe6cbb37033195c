#pragma once
// The New Menu sheet's cards of the built-in looks: the looks in their order, and the picture of
// the first menu each look would make for a project, drawn from the look's painted background,
// which is kept in the cache folder and painted only when no readable copy is there.
#include "layout/ButtonStyleChoice.h"
#include "model/Project.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace tamber {

struct MenuTemplate;

namespace TemplateCards {

inline constexpr int pictureHeight = 180;

struct Card {
    std::string id;   // "midnight"
    std::string name; // "Midnight"
    ButtonStyleChoice layout = ButtonStyleChoice::preview;
};
// The seven looks in the order the sheet offers them.
std::vector<Card> builtIn();
// The look of a card id; none for an id that names no look.
const MenuTemplate* look(const std::string& id);
// "Tamber Templates" in the user's cache folder ($XDG_CACHE_HOME).
std::filesystem::path cacheFolder();
// The design is wide when its width over its height is above 1.5.
bool wide(const Project& project);
// The card picture: 180 pixels high and as wide as the design's shape asks; a null picture when
// the background cannot be painted or kept, or the look makes no menu.
QImage draw(const std::string& id, const Project& project, const std::string& title,
            const std::filesystem::path& cache);

} // namespace TemplateCards

} // namespace tamber
