/*
 * Turns a menu's buttons into sub-picture packs holding their marks and a table of rectangles,
 * neighbours and commands. highlight() checks the button limit, draws and packs the marks, then
 * builds the table through entry(). For a 16:9 menu, both the picture and the table are derived a
 * second time from the first versions, so the marks and the rectangles have to follow the same
 * letterbox geometry.
 */
#include "dvd/MenuHighlights.h"

#include "outcome/BuildError.h"
#include "dvd/HighlightGeometry.h"
#include "model/Words.h"
#include "render/HighlightPicture.h"
#include "dvd/SPUEncoder.h"
#include "render/ArrowKeys.h"
#include "render/MenuRenderer.h"

#include <algorithm>

namespace tamber::DVDAuthor {

namespace {

// The largest sub-picture unit a DVD player must accept.
constexpr std::size_t unitLimit = 53220;

Bytes unitOf(const QImage& picture, const DiscMenu& menu, int width, int height) {
    // The size is known only after encoding, so the limit is tested here, once for the normal
    // picture and once for the letterboxed one.
    Bytes unit = SPUEncoder::unit(SPUEncoder::pixels(picture, width, height), width, height);
    if (unit.size() > unitLimit)
        throw BuildError::check("Menu " + quoted(menu.name) +
                                ": its button highlights are too detailed for a DVD. Choose the Underline or Frame "
                                "highlight, or use fewer buttons.");
    return unit;
}

// 1-based position of a button in the menu; 0 when it is not there.
int positionOf(const DiscMenu& menu, const MenuButton* button) {
    if (!button) return 0;
    // Buttons are matched by id, not by address; with duplicate ids the first one wins.
    for (std::size_t i = 0; i < menu.buttons.size(); ++i)
        if (menu.buttons[i].id == button->id) return int(i) + 1;
    return 0;
}

Highlight::Button entry(const DiscMenu& menu, const MenuButton& button, const Project& project, int width, int height,
                        const DVDNavigation& nav) {
    const Size design = project.designSize();
    const Rect r = MenuRenderer::highlightRect(menu.buttonFrame(button), menu.highlight, design);
    Highlight::Button b;
    // The rectangle is still in design units here; pixelRect gets both sizes to bring it to the
    // disc's pixels.
    b.rect = pixelRect(r.minX(), r.minY(), r.maxX(), r.maxY(), width, height, design.width, design.height);
    const int own = positionOf(menu, &button);
    auto towards = [&](Direction d) {
        int n = positionOf(menu, neighbour(menu, button, d));
        // A direction without a neighbour leads back to the button itself: if button 3 has nothing
        // to its right, its right link is 3. The link is thus at least 1.
        return n > 0 ? n : std::max(own, 1);
    };
    b.up = towards(Direction::up);
    b.down = towards(Direction::down);
    b.left = towards(Direction::left);
    b.right = towards(Direction::right);
    b.command = nav.fromMenu(button.target, menu.id, own);
    return b;
}

} // namespace

MenuHighlight highlight(const DiscMenu& menu, const Project& project, int width, int height, const DVDNavigation& nav,
                        std::int64_t pts, std::int64_t scr) {
    // The button limit of 16:9 menus, before anything is drawn.
    const bool wide = project.aspect == AspectRatio::wide;
    // A navigation pack has room for 36 buttons, and a 16:9 menu splits them into two groups of
    // 18, one per view.
    if (wide && menu.buttons.size() > 18)
        throw BuildError::check("Menu " + quoted(menu.name) + " has " + std::to_string(menu.buttons.size()) +
                                " buttons; a 16:9 DVD menu can have 18. Remove some, or make a second menu.");

    // Every mark in one picture, as sub-picture stream 0.
    MenuHighlight result;
    const QImage marks = markPicture(menu, project, width, height);
    result.packs = SPUEncoder::packs(unitOf(marks, menu, width, height), std::uint64_t(pts), std::uint64_t(scr), 0);

    // A 16:9 menu also carries the letterboxed view as stream 1.
    std::size_t taken = 36;
    if (wide) {
        Bytes unit = unitOf(letterboxPicture(marks), menu, width, height);
        // The letterbox packs carry the same time stamps as stream 0 and follow all of its packs
        // instead of being interleaved with them.
        for (Bytes& pack : SPUEncoder::packs(unit, std::uint64_t(pts), std::uint64_t(scr), 1))
            result.packs.push_back(std::move(pack));
        taken = 18;
    }

    // The button table, and its letterbox copy.
    Highlight& h = result.highlight;
    h.wide = wide;
    for (std::size_t i = 0; i < std::min(taken, menu.buttons.size()); ++i)
        h.buttons.push_back(entry(menu, menu.buttons[i], project, width, height, nav));
    if (wide) {
        std::vector<Highlight::Button> letterbox = h.buttons;
        // Only the rectangles change; links and commands are copied, so a button keeps its number
        // and action in both views.
        for (auto& b : letterbox) b.rect = letterboxRect(b.rect, height);
        h.letterbox = std::move(letterbox);
    }
    return result;
}

} // namespace tamber::DVDAuthor
