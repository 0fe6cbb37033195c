/*
 * Lists the built-in looks as cards and draws a card's picture. Drawing finds the look, gets its
 * background file, builds the look's menus for the project and renders the first one on a canvas
 * of card height. A step that cannot go on ends in a null picture.
 */
#include "editor/TemplateCards.h"

#include "layout/MenuTemplate.h"
#include "layout/MenuTemplates.h"
#include "render/MenuContext.h"
#include "render/MenuRenderer.h"

#include <QStandardPaths>

#include <cmath>

namespace tamber::TemplateCards {

std::vector<Card> builtIn() {
    std::vector<Card> cards;
    for (const MenuTemplate& each : MenuTemplates::all()) cards.push_back({each.id, each.name, each.layout});
    return cards;
}

const MenuTemplate* look(const std::string& id) {
    for (const MenuTemplate& each : MenuTemplates::all())
        if (each.id == id) return &each;
    return nullptr;
}

std::filesystem::path cacheFolder() {
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return std::filesystem::path(caches.toStdString()) / "Tamber Templates";
}

bool wide(const Project& project) {
    const Size design = project.designSize();
    // The height is tested first so nothing is divided by zero. A 16:9 design gives 1.78 and is
    // wide, a 4:3 one gives 1.33 and is not.
    return design.height > 0 && design.width / design.height > 1.5;
}

QImage draw(const std::string& id, const Project& project, const std::string& title,
            const std::filesystem::path& cache) {
    const MenuTemplate* template_ = look(id);
    if (!template_) return {};
    const Size design = project.designSize();
    // Written as a negated test so that a size that is not a number is turned away too.
    if (!(design.width > 0 && design.height > 0)) return {};
    std::filesystem::path background;
    try {
        background = template_->backgroundFile(wide(project), cache);
    } catch (const std::exception&) {
        return {};
    }
    const auto menus = MenuTemplates::build(*template_, project, title, template_->layout, background.string(),
                                            project.menus.empty());
    if (menus.empty()) return {};
    const DiscMenu& menu = menus.front();
    // A 16:9 design gives 180 × 16 / 9 = 320 pixels, a 4:3 one 240. An extremely narrow design can
    // round to 0, which the next line rejects.
    const int width = int(std::round(pictureHeight * design.width / design.height));
    if (width < 1) return {};
    const MenuRenderer renderer(project);
    auto ctx = MenuRenderer::context(QSize(width, pictureHeight), design, false);
    if (!ctx) return {};
    // Hidden elements are left out here, so no frames are fetched for them either. The pointers
    // lead into `menus`, which must stay unchanged until the drawing is done.
    std::vector<const MenuElement*> shown;
    for (const MenuElement& element : menu.elements)
        if (!element.hidden) shown.push_back(&element);
    // The previews' video frames, grabbed side by side before the drawing asks for them.
    renderer.fetchFrames(&menu.background, shown, design);
    renderer.drawBackground(menu, *ctx);
    // Drawn after the background and in the menu's order, so later elements lie over earlier ones.
    for (const MenuElement* element : shown) renderer.draw(*element, *ctx);
    return ctx->take();
}

} // namespace tamber::TemplateCards
