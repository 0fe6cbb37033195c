// New elements on a menu: a text, a shape, a preview, a picture and media dropped on the canvas
// (freely or into a Photoshop drop area), and the switch that makes a drop area's media a button.
// A new text, preview or picture becomes a button at once when the button rules allow it.
#include "editor/ElementCommands.h"
#include "media/MediaProbe.h"
#include "render/MenuRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace tamber {

namespace {

// Callers read `element.id` from the result to select the element and to tie a button to it, so
// they build it before the edit rather than inside it.
MenuElement newElement(std::string name, ElementKind kind, Rect frame) {
    MenuElement element;
    element.name = std::move(name);
    element.kind = std::move(kind);
    element.frame = frame;
    return element;
}

// The comparisons are strict, so frames that only share an edge do not count as overlapping: one
// ending at x = 100 and one starting at x = 100 give false.
bool intersects(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Edges may coincide here: a frame that ends exactly on the outer border still counts as inside.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// The first free row for a new button: down from its first place, then up, inside the central 80 %.
Rect placed(const DiscMenu& menu, Rect frame, Size design) {
    // The gap grows with the canvas but never drops below 12: a width of 720 gives 16, 1920 gives
    // 43, and widths under 540 stay at 12.
    const double gap = std::max(std::round(design.width / 45), 12.0);
    std::vector<Rect> obstacles;
    for (const MenuButton& button : menu.buttons) {
        const Rect f = menu.buttonFrame(button);
        if (f.isNull()) continue;
        // Each existing button is grown by the gap on all four sides, so a plain overlap test also
        // keeps the distance. The absolute sizes match `minX` and `minY`, which holds for frames
        // with a negative width or height too.
        obstacles.push_back({f.minX() - gap, f.minY() - gap, f.absWidth() + 2 * gap, f.absHeight() + 2 * gap});
    }
    // One row is the new frame's own height plus the gap: 100 high with a gap of 16 tries rows 116
    // apart.
    const double step = gap + frame.height;
    // On a 720 x 480 canvas this leaves x from 72 to 648 and y from 48 to 432.
    const Rect safe{design.width * 0.1, design.height * 0.1, design.width * 0.8, design.height * 0.8};
    // The order of this list is the order of preference: the wanted place first, then up to 11
    // rows down, then up to 11 rows up. The first one that fits wins, so a free row below beats a
    // nearer one above.
    std::vector<double> offsets;
    for (int k = 0; k <= 11; ++k) offsets.push_back(k * step);
    for (int k = 1; k <= 11; ++k) offsets.push_back(-k * step);
    for (double offset : offsets) {
        // Only y changes. A frame that is too wide for the safe area, or sticks out at its side,
        // fails in every row and comes back where it was.
        Rect moved = frame;
        moved.y += offset;
        if (!inside(moved, safe)) continue;
        if (std::any_of(obstacles.begin(), obstacles.end(), [&](const Rect& o) { return intersects(moved, o); }))
            continue;
        return moved;
    }
    // With no free row the frame keeps its first place, even over another button. The caller then
    // lets `buttonProblem` decide whether it can be a button there.
    return frame;
}

// Seconds into the item for its preview: a third of its length, at most 10.
double previewTime(const MediaItem* item) { return item ? std::min(item->duration() / 3, 10.0) : 0; }

// The picture shape a preview of the item gets.
double aspectOf(const Project& project, const MediaItem& item) {
    // A video with a known size is judged by its own ratio: 640 x 480 gives 1.33 and so 4:3, 1920
    // x 1080 gives 1.78 and so 16:9. Exactly 1.5 counts as wide. The casts keep the division from
    // dropping its fraction.
    if (item.kind == MediaKind::video && item.info.width > 0 && item.info.height > 0)
        return double(item.info.width) / double(item.info.height) < 1.5 ? 4.0 / 3 : 16.0 / 9;
    // Whatever has no usable video size takes the disc's shape: wide for Blu-ray and for a DVD set
    // to wide, otherwise 4:3.
    const bool wide = project.format.isBluray() || (project.format == DiscFormat::dvd && project.aspect == AspectRatio::wide);
    return wide ? 16.0 / 9 : 4.0 / 3;
}

// The visible drop-area element under the point, topmost first.
const MenuElement* dropArea(const Project& project, const DiscMenu& menu, double x, double y) {
    const PhotoshopFile* document = project.psd(menu.photoshop);
    if (!document) return nullptr;
    // The document says which layers are drop areas, while the menu's elements say where they now
    // stand. The ids link the two, so an area that was moved on the menu is hit at its present
    // place.
    std::unordered_set<UUID> zones;
    for (const PhotoshopLayer& layer : document->layers)
        if (layer.dropZone == true) zones.insert(layer.id);
    if (zones.empty()) return nullptr;
    // Later elements lie on top, so the walk goes from the back of the list. The result points
    // into the given menu, which must outlive its use.
    for (auto e = menu.elements.vec().rbegin(); e != menu.elements.vec().rend(); ++e) {
        if (!e->layer || !zones.contains(*e->layer) || e->hidden) continue;
        const Rect& f = e->frame;
        if (x >= f.minX() && x <= f.maxX() && y >= f.minY() && y <= f.maxY()) return &*e;
    }
    return nullptr;
}

} // namespace

// The shared last step of adding a text, preview or picture: find a free row, pick a target if
// none is given, test the rules, then add everything in one edit. The index must be valid for the
// open project, as the callers have checked with `menuIndex`.
void ElementCommands::addAsButton(const std::string& step, MenuElement element, int index, std::optional<PlayTarget> target) {
    // This is a copy, because `menu` and the target's title are still read after the edit has
    // changed the open project.
    const Project before = *document_.openProject();
    const DiscMenu& menu = before.menus[size_t(index)];
    element.frame = placed(menu, element.frame, before.designSize());
    if (!target) {
        // Without a given target the button plays the first item that no button of this menu plays
        // yet. With items A, B and C and a button for A it takes B; when all are taken it takes A
        // again; with no media it goes to the first menu.
        std::unordered_set<UUID> taken;
        for (const MenuButton& button : menu.buttons)
            if (button.target.is(PlayTarget::Kind::media)) taken.insert(button.target.id);
        const auto free = std::find_if(before.media.begin(), before.media.end(),
                                       [&](const MediaItem& item) { return !taken.contains(item.id); });
        target = free != before.media.end() ? PlayTarget::media(free->id)
                 : before.media.empty()      ? PlayTarget::firstMenu()
                                             : PlayTarget::media(before.media[0].id);
    }
    // The rules look at elements inside a menu, so they are tested on a trial copy that already
    // holds the new one. This happens before the edit, so the outcome is known when the step is
    // made.
    DiscMenu with = menu;
    with.elements.push_back(element);
    const auto problem = buttonProblem(with, {element.id});
    document_.edit(step, [&](Project& project) {
        DiscMenu& changed = project.menus.mut()[size_t(index)];
        changed.elements.push_back(element);
        // The element is already in the menu at this point, so a broken rule costs only the
        // button.
        if (problem) return;
        MenuButton button;
        const TextStyle* style = element.kind.textStyle();
        // A text gives its words as the button's name, not its element name, which for a new text
        // is just "Text".
        button.name = style ? style->string : element.name;
        button.elementIDs = {element.id};
        button.target = *target;
        changed.buttons.push_back(std::move(button));
    });
    // The selection comes after the edit because the element is not in the menu before it.
    document_.setSelection(Selection::of(menu.id, {element.id}));
    if (problem) {
        document_.setStatus("Added, but not as a button: " + *problem);
        return;
    }
    document_.setStatus("Added a button (" + target->title(before) +
              "). Drag it to move it, drag a corner to resize it; change its action in the Inspector.");
}

void ElementCommands::addText(const UUID& menuID) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const Size design = document_.openProject()->designSize();
    TextStyle style;
    style.string = "New Text";
    style.font = "Helvetica Neue";
    // The size follows the canvas height: 480 gives 34 and 1080 gives 77.
    style.size = std::round(design.height / 14);
    style.bold = true;
    style.color = {1, 1, 1, 1};
    style.align = TextAlign::center;
    style.shadow = true;
    style.outlined = false;
    style.outlineColor = {0, 0, 0, 1};
    const AttributedText text = MenuRenderer::attributed(style, std::nullopt, true);
    // Measured with far more room than the words need, so they stay on one line. Rounding up and
    // the spare 0.4 of the font size (13.6 at size 34) keep them from wrapping in the final box.
    const double width = std::ceil(text.measure(10000).width()) + 0.4 * style.size;
    // The height is measured at the width just found, so the order of these two lines matters.
    const double height = std::ceil(text.measure(width).height()) + 4;
    // Centred across, with the top edge at half height. This is only the first choice, since
    // `addAsButton` may move it to another row.
    const Rect frame{(design.width - width) / 2, design.height / 2, width, height};
    addAsButton("Add Text", newElement("Text", ElementKind::text(std::move(style)), frame), *index, std::nullopt);
}

// A shape stays a plain element: it gets no button and no search for a free row, so a second one
// lands exactly on the first.
void ElementCommands::addShape(const UUID& menuID) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const Size design = document_.openProject()->designSize();
    // A 720 x 480 canvas gives a shape of 180 x 80 at (270, 200).
    const double w = design.width / 4, h = design.height / 6;
    MenuElement shape = newElement("Shape", ElementKind::shape({0, 0, 0, 0.5}, h * 0.125),
                                   {(design.width - w) / 2, (design.height - h) / 2, w, h});
    document_.edit("Add Shape", [&](Project& project) { project.menus.mut()[size_t(*index)].elements.push_back(shape); });
    document_.setSelection(Selection::of(menuID, {shape.id}));
}

void ElementCommands::addPreview(const UUID& menuID, const UUID& media) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const Size design = document_.openProject()->designSize();
    const MediaItem* item = document_.openProject()->mediaItem(media);
    // A preview shows the source file, so its time counts from the file's start, past the trim.
    const double time = item ? item->trimIn() + previewTime(item) : 0;
    // The box is 16:9 whatever the item's shape, unlike in `dropMedia`, which asks `aspectOf`. A
    // width of 1920 gives about 549 x 309.
    const double w = design.width / 3.5, h = w * 9 / 16;
    MenuElement preview = newElement(item ? item->name : "Preview", ElementKind::preview(media, time, false),
                                     {(design.width - w) / 2, (design.height - h) / 2, w, h});
    // The target is passed along, so `addAsButton` does not look for an unused item and the button
    // plays what the preview shows.
    addAsButton("Add Preview", std::move(preview), *index, PlayTarget::media(media));
}

void ElementCommands::addPicture(const UUID& menuID, const std::filesystem::path& file) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const QImage picture = MediaProbe::image(file, 4096);
    // A file that gives no usable picture ends here without a step or a message. It also keeps
    // zero out of the divisions below.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return;
    const Size design = document_.openProject()->designSize();
    const double pw = picture.width(), ph = picture.height();
    // The picture may fill half the canvas each way and is never enlarged. On 1920 x 1080 a
    // picture of 2000 x 1000 gets min(0.48, 0.54, 1) = 0.48 and so 960 x 480, while one of 100 x
    // 100 keeps its size.
    const double s = std::min({design.width * 0.5 / pw, design.height * 0.5 / ph, 1.0});
    const double w = pw * s, h = ph * s;
    // The decoded picture serves only for the size; the element holds the file's path. Its name is
    // the file name without the extension.
    MenuElement element = newElement(file.stem().string(), ElementKind::image(file.string()),
                                     {(design.width - w) / 2, (design.height - h) / 2, w, h});
    addAsButton("Add Picture", std::move(element), *index, std::nullopt);
}

void ElementCommands::dropMedia(const UUID& menuID, const UUID& media, double x, double y) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    // The item, the menu and the drop area found below all point into this copy, and they are used
    // inside the edit and after it. Pointers into the open project could be stale by then.
    const Project before = *document_.openProject();
    const MediaItem* item = before.mediaItem(media);
    if (!item) return;
    const DiscMenu& menu = before.menus[size_t(*index)];
    const Size design = before.designSize();
    const double a = aspectOf(before, *item);
    // The frame stays empty here, as it depends on whether the point hits a drop area.
    MenuElement preview =
        newElement(item->name, ElementKind::preview(media, item->trimIn() + previewTime(item), true), {});
    const MenuElement* area = dropArea(before, menu, x, y);
    std::optional<std::string> problem;
    if (area) {
        const Rect f = area->frame;
        // The preview fills at most 92 % of the area and keeps its shape. It tries the full width
        // first: an area of 400 x 200 allows 368 x 184, a 16:9 preview would be 207 high, so it is
        // cut to 184 high and about 327 wide.
        const double sw = f.absWidth() * 0.92, sh = f.absHeight() * 0.92;
        double w = sw, h = w / a;
        if (h > sh) {
            h = sh;
            w = a * h;
        }
        preview.frame = {f.midX() - w / 2, f.midY() - h / 2, w, h};
        // This id marks the preview as the area's content. A later drop finds it by this to
        // replace it, and so does `setZoneButton`.
        preview.zone = area->layer;
    } else {
        // Dropped freely, the preview is centred on the point and pushed back inside the canvas:
        // at x = 100 with a width of 549 it starts at 0, not at -174. No free row is searched, so
        // it stays where the user put it and the rules may refuse the button.
        const double w = design.width / 3.5, h = w / a;
        preview.frame = {std::min(std::max(x - w / 2, 0.0), design.width - w),
                         std::min(std::max(y - h / 2, 0.0), design.height - h), w, h};
        DiscMenu with = menu;
        with.elements.push_back(preview);
        problem = buttonProblem(with, {preview.id});
    }
    const bool button = !area && !problem;
    document_.edit("Drop Media", [&](Project& project) {
        DiscMenu& changed = project.menus.mut()[size_t(*index)];
        if (area) {
            // A drop area holds one medium, so whatever an earlier drop left there goes first. The
            // new preview carries the same zone and must be added after this, or it would be
            // removed as well.
            std::unordered_set<UUID> earlier;
            for (const MenuElement& e : changed.elements)
                if (e.zone == area->layer) earlier.insert(e.id);
            removeElements(changed, earlier);
        }
        changed.elements.push_back(preview);
        // In a drop area the preview starts without a button; `setZoneButton` adds one on request.
        if (!button) return;
        MenuButton made;
        made.name = item->name;
        made.elementIDs = {preview.id};
        made.target = PlayTarget::media(media);
        changed.buttons.push_back(std::move(made));
    });
    document_.setSelection(Selection::of(menuID, {preview.id}));
    const std::string& name = item->name;
    if (area)
        document_.setStatus(name + " is in the drop area. Tick Button in the Inspector to make it play " + name + ".");
    else if (problem)
        document_.setStatus("Added a preview of " + name + ", but not as a button: " + *problem);
    else
        document_.setStatus("Added a preview button for " + name + ".");
}

void ElementCommands::setZoneButton(const UUID& menuID, const UUID& zone, bool on) {
    const auto index = document_.menuIndex(menuID);
    if (!index) return;
    const DiscMenu& menu = document_.openProject()->menus[size_t(*index)];
    const auto found = std::find_if(menu.elements.begin(), menu.elements.end(),
                                    [&](const MenuElement& e) { return e.zone == zone; });
    if (found == menu.elements.end()) return;
    // A copy, since the edits below change the project that `menu` and `found` point into.
    const MenuElement element = *found;
    if (!on) {
        document_.edit("Set Zone Button", [&](Project& project) { tamber::takeOutOfButton(project.menus.mut()[size_t(*index)], element.id); });
        return;
    }
    // An element that already has a button keeps it, name and target included, and no step is
    // made.
    if (menu.button(element.id)) return;
    // Unlike adding, nothing else would be left to do here, so a broken rule means no edit, only
    // the reason and a beep.
    if (auto problem = buttonProblem(menu, {element.id})) {
        document_.setStatus(std::move(*problem));
        document_.prompter().beep();
        return;
    }
    document_.edit("Set Zone Button", [&](Project& project) {
        MenuButton made;
        made.name = element.name;
        made.elementIDs = {element.id};
        // A preview's button plays the item it shows; other content in the area has no item to
        // play and leads to the first menu.
        const auto* preview = element.kind.asPreview();
        made.target = preview ? PlayTarget::media(preview->media) : PlayTarget::firstMenu();
        project.menus.mut()[size_t(*index)].buttons.push_back(std::move(made));
    });
}

} // namespace tamber
