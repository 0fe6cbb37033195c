/*
 * Changes a menu's elements and buttons in place, and answers questions about them without
 * changing anything. Whatever adds or removes elements or buttons finishes with repairButtons, so
 * callers need not tidy afterwards. Positions in the element list are layers, the last being on
 * top, which insertCopies and layerStep both build on. The geometry works on bare frames: arranged
 * takes the bounds of them all, places each frame or hands them to distribute, and rounds with
 * integral at the very end.
 */
#include "editor/MenuEdits.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace tamber {

std::string discWord(DiscFormat format) { return std::string(format.label()); }

// The checks run in order and the first that fails gives the sentence: nothing selected, an image
// too large, no room for another button.
std::optional<std::string> buttonProblem(const Project& project, const DiscMenu& menu,
                                         const std::vector<UUID>& elements) {
    if (elements.empty()) return "Select one or more elements first.";
    const Size design = project.designSize();
    // On a 1920 by 1080 design this is 518400: an image of 960 by 540 just passes, one of 961 by
    // 540 does not.
    const double quarter = design.width * design.height * 0.25;
    for (const UUID& id : elements) {
        const MenuElement* element = menu.element(id);
        // Ids that name no element are passed over, and only images are measured, so large text is
        // no obstacle.
        if (!element || !element->kind.isImage()) continue;
        if (element->frame.absWidth() * element->frame.absHeight() > quarter)
            return "\"" + element->name + "\" covers more than a quarter of the menu, so it cannot be a button.";
    }
    const std::unordered_set<UUID> given(elements.begin(), elements.end());
    // A button made wholly of the given elements is not counted, as the new button would take its
    // place. With a limit of 36 and 36 buttons, one of them wholly selected, 35 count and the new
    // button is allowed.
    const auto counted = std::count_if(menu.buttons.begin(), menu.buttons.end(), [&](const MenuButton& button) {
        return std::any_of(button.elementIDs.begin(), button.elementIDs.end(),
                           [&](const UUID& id) { return !given.contains(id); });
    });
    const int limit = project.maxButtons();
    if (counted < limit) return std::nullopt;
    return "this menu already has " + std::to_string(menu.buttons.size()) + " buttons, and a " +
           discWord(project.format) + " menu can have at most " + std::to_string(limit) + ".";
}

void repairButtons(DiscMenu& menu) {
    menu.tidyButtons();
    // The model's tidy removes only buttons it emptied itself; one emptied by the caller goes too.
    if (std::any_of(menu.buttons.begin(), menu.buttons.end(), [](const MenuButton& b) { return b.elementIDs.empty(); })) {
        menu.buttons.eraseIf([](const MenuButton& b) { return b.elementIDs.empty(); });
        // Tidied again because default and arrow links may name the buttons just erased.
        menu.tidyButtons();
    }
}

void takeOutOfButton(DiscMenu& menu, const UUID& element) {
    const auto& buttons = menu.buttons.vec();
    const auto found = std::find_if(buttons.begin(), buttons.end(), [&](const MenuButton& button) {
        return std::find(button.elementIDs.begin(), button.elementIDs.end(), element) != button.elementIDs.end();
    });
    if (found == buttons.end()) return;
    // The button was found through vec(), so its place is carried over to the list from mut() as
    // an index.
    const size_t at = size_t(found - buttons.begin());
    auto& list = menu.buttons.mut();
    std::erase(list[at].elementIDs, element);
    if (list[at].elementIDs.empty()) list.erase(list.begin() + long(at));
    repairButtons(menu);
}

void removeElements(DiscMenu& menu, const std::unordered_set<UUID>& elements) {
    if (std::any_of(menu.elements.begin(), menu.elements.end(),
                    [&](const MenuElement& e) { return elements.contains(e.id); }))
        menu.elements.eraseIf([&](const MenuElement& e) { return elements.contains(e.id); });
    repairButtons(menu);
}

std::vector<UUID> insertCopies(Project& project, const std::vector<MenuElement>& elements,
                               const std::vector<MenuButton>& buttons, size_t menuIndex, Size offset,
                               const std::unordered_set<UUID>& above) {
    const int limit = project.maxButtons();
    // at() throws when the index names no menu, before anything is copied.
    DiscMenu& menu = project.menus.mut().at(menuIndex);

    std::unordered_map<UUID, UUID> copyOf;
    std::vector<MenuElement> copies;
    std::vector<UUID> ids;
    for (const MenuElement& element : elements) {
        MenuElement copy = element;
        copy.id = UUID::random();
        copy.locked.reset();
        copy.frame.x += offset.width;
        copy.frame.y += offset.height;
        // Kept so that the copied buttons can be pointed at the copied elements.
        copyOf[element.id] = copy.id;
        ids.push_back(copy.id);
        copies.push_back(std::move(copy));
    }

    const auto& current = menu.elements.vec();
    size_t insertAt = current.size();
    // Searched from the top down, so the first match is the topmost. With matches at 1 and 3 the
    // copies go in at 4; without a match they go at the end.
    for (size_t i = current.size(); i-- > 0;) {
        if (!above.contains(current[i].id)) continue;
        insertAt = i + 1;
        break;
    }
    auto& list = menu.elements.mut();
    list.insert(list.begin() + long(insertAt), copies.begin(), copies.end());

    for (const MenuButton& button : buttons) {
        // A button with even one element outside the copied set is left out, though its copied
        // elements stay as plain ones.
        const bool whole = std::all_of(button.elementIDs.begin(), button.elementIDs.end(),
                                       [&](const UUID& id) { return copyOf.contains(id); });
        if (!whole) continue;
        // A negative limit counts as zero; converted directly to size_t it would become a huge
        // one. When the menu is full the elements are still copied, only without their button.
        if (menu.buttons.size() >= size_t(std::max(limit, 0))) continue;
        // Arrow links are not carried over, since they name neighbours of the source button.
        MenuButton copy;
        copy.name = button.name;
        copy.target = button.target;
        for (const UUID& id : button.elementIDs) copy.elementIDs.push_back(copyOf.at(id));
        menu.buttons.push_back(std::move(copy));
    }
    repairButtons(menu);
    return ids;
}

std::vector<size_t> readingOrder(const std::vector<Rect>& frames) {
    // "Less than 8 apart is one row" is not transitive, so it cannot be a sort order: sort by
    // top, sweep the rows from each row's first button, then order each row by left edge.
    std::vector<size_t> byTop(frames.size());
    std::iota(byTop.begin(), byTop.end(), size_t{0});
    // Stable, so buttons with equal tops keep their list order.
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](size_t a, size_t b) { return frames[a].minY() < frames[b].minY(); });
    std::vector<size_t> order;
    order.reserve(frames.size());
    size_t start = 0;
    while (start < byTop.size()) {
        // Each top is compared with the row's first, not with the one before it. Tops of 0, 5 and
        // 9 give the rows 0, 5 and 9, although 9 is only 4 below 5.
        const double rowTop = frames[byTop[start]].minY();
        size_t end = start + 1;
        while (end < byTop.size() && frames[byTop[end]].minY() - rowTop < 8) ++end;
        std::vector<size_t> row(byTop.begin() + long(start), byTop.begin() + long(end));
        std::stable_sort(row.begin(), row.end(),
                         [&](size_t a, size_t b) { return frames[a].minX() < frames[b].minX(); });
        order.insert(order.end(), row.begin(), row.end());
        start = end;
    }
    return order;
}

std::optional<size_t> layerStep(const DiscMenu& menu, const UUID& element, long long step) {
    if (menu.isLocked(element)) return std::nullopt;
    const auto& list = menu.elements.vec();
    const auto found = std::find_if(list.begin(), list.end(), [&](const MenuElement& e) { return e.id == element; });
    if (found == list.end()) return std::nullopt;
    const long long i = found - list.begin();
    const long long count = static_cast<long long>(list.size());
    // Both magnitudes stay below 2^63 once the step is bounded by the list.
    if (step >= count || step <= -count) return std::nullopt;
    const long long j = i + step;
    // With five elements, index 3 can move by 1 to 4, but a step of 2 would reach 5 and is
    // refused, not shortened.
    if (j < 0 || j >= count) return std::nullopt;
    // Only the landing place is checked: a move from 1 to 3 may pass a locked element at 2.
    if (menu.isLocked(list[size_t(j)].id)) return std::nullopt;
    return size_t(j);
}

// Edges are rounded outward, not the size: x 10.4 with width 20.3 ends at 30.7, so it becomes x 10
// with width 21. A null rectangle is returned as it is.
Rect integral(const Rect& rect) {
    if (rect.isNull()) return rect;
    const double x0 = std::floor(rect.minX()), y0 = std::floor(rect.minY());
    const double x1 = std::ceil(rect.maxX()), y1 = std::ceil(rect.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Equal gaps between neighbours along one axis; ties keep the given order.
void distribute(std::vector<Rect>& frames, double Rect::*pos, double Rect::*length, double start, double span) {
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].*pos < frames[b].*pos; });
    double total = 0;
    for (const Rect& frame : frames) total += frame.*length;
    // Needs at least two frames; arranged lets through no fewer than three. Widths 10, 20 and 30
    // over a span of 100 leave gaps of 20 and start at 0, 30 and 70. Frames wider in total than
    // the span get a negative gap and overlap evenly.
    const double gap = (span - total) / double(frames.size() - 1);
    double cursor = start;
    for (size_t i : order) {
        frames[i].*pos = cursor;
        cursor += frames[i].*length + gap;
    }
}

} // namespace

std::vector<Rect> arranged(const std::vector<Rect>& frames, Arrange how, double designWidth) {
    if (frames.empty()) return {};
    const bool distributing = how == Arrange::distributeAcross || how == Arrange::distributeDown;
    if (distributing && frames.size() < 3) return {};
    Rect bounds = Rect::null();
    double widest = 0, tallest = 0;
    for (const Rect& frame : frames) {
        bounds = bounds.united(frame);
        widest = std::max(widest, frame.width);
        tallest = std::max(tallest, frame.height);
    }
    std::vector<Rect> result = frames;
    // The bounds and largest sizes were taken from the frames as given, so moving one frame does
    // not shift the line the next is aligned to.
    for (Rect& f : result) {
        switch (how) {
        case Arrange::left: f.x = bounds.minX(); break;
        case Arrange::centre: f.x = bounds.midX() - f.width * 0.5; break;
        case Arrange::right: f.x = bounds.maxX() - f.width; break;
        case Arrange::top: f.y = bounds.minY(); break;
        case Arrange::middle: f.y = bounds.midY() - f.height * 0.5; break;
        case Arrange::bottom: f.y = bounds.maxY() - f.height; break;
        case Arrange::sameWidth: f.width = widest; break;
        case Arrange::sameHeight: f.height = tallest; break;
        // Each frame is centred by itself, not the group: width 100 on a design 720 wide goes to x
        // 310.
        case Arrange::centreOnMenu: f.x = designWidth * 0.5 - f.width * 0.5; break;
        // Spacing depends on the neighbours, so it is left until after this loop.
        case Arrange::distributeAcross:
        case Arrange::distributeDown: break;
        }
    }
    if (how == Arrange::distributeAcross) distribute(result, &Rect::x, &Rect::width, bounds.minX(), bounds.width);
    if (how == Arrange::distributeDown) distribute(result, &Rect::y, &Rect::height, bounds.minY(), bounds.height);
    // Rounded last, so that widened frames do not add up along the row while the gaps are laid
    // out.
    for (Rect& f : result) f = integral(f);
    return result;
}

void renameChapters(MediaItem& item) {
    for (size_t i = 0; i < item.chapters.size(); ++i) {
        std::string& name = item.chapters[i].name;
        // Any name with this beginning counts as a default, even one typed by hand. An empty name,
        // "Intro" and "Chapter 9" become "Chapter 2", "Intro" and "Chapter 4": a named chapter
        // still uses up its number.
        if (name.empty() || name.starts_with("Chapter ")) name = "Chapter " + std::to_string(i + 2);
    }
}

} // namespace tamber
