/*
 * Turns menu data and typed values into what the inspectors show or store, with no widget
 * involved. The functions keep no state between calls: each works from its arguments and returns a
 * new value, so a change takes effect only when the caller writes the result to the model. They
 * cover number limits, captions and fonts, the choice of button section, the order and dragging of
 * layers, selection clicks, and short texts.
 */
#include "ui/details/DetailsLogic.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tamber::ui::DetailsLogic {

double placeValue(double typed, Size design, bool isSize) {
    // For a 1920 × 1080 design the limit is 7680, so 9000 becomes 7680. A size of -50 first passes
    // the clamp and is then raised to 8.
    const double limit = 4 * std::max(design.width, design.height);
    double value = std::clamp(typed, -limit, limit);
    if (isSize) value = std::max(value, 8.0);
    return value;
}

double timeoutValue(double typed) {
    // Tested before the clamp, so infinity gives 0 and not 254. Finite values are rounded first:
    // 12.5 becomes 13, and 300 becomes 254.
    if (!std::isfinite(typed)) return 0;
    return std::clamp(std::round(typed), 0.0, 254.0);
}

double backgroundStart(double typed) { return std::isnan(typed) || typed < 0 ? 0 : typed; }

double backgroundLength(double typed) { return std::isnan(typed) ? 1 : std::clamp(typed, 1.0, 30.0); }

int loopSeconds(double loopLength) {
    if (!std::isfinite(loopLength)) return 30;
    // 12.9 gives 12, 45 gives 30 and -3 gives 0. The limits are applied before the cast, so the
    // value always fits an int.
    return int(std::max(0.0, std::floor(std::min(loopLength, 30.0))));
}

QString typeText(const DiscMenu& menu) {
    if (!menu.isMotion()) return QStringLiteral("Still menu");
    return QStringLiteral("Motion menu (%1 s loop)").arg(loopSeconds(menu.loopLength));
}

QString percentText(double share) {
    // A share that is not finite shows as 0%, and one outside 0 … 1 is held to the nearer end: 1.2
    // shows as 100%.
    const double percent = std::isfinite(share) ? std::round(std::clamp(share, 0.0, 1.0) * 100) : 0;
    return QString::number(int(percent)) + u'%';
}

std::pair<double, double> frameRange(const Project& project, const UUID& media) {
    const MediaItem* item = project.mediaItem(media);
    if (!item) return {0, 1};
    if (item->kind == MediaKind::slideshow) {
        const double length = item->slideshow ? item->slideshow->duration() : 0;
        return {0, std::max(1.0, std::isfinite(length) ? length : 0)};
    }
    // The preview's time is a time in the source file: the kept part runs from in to out.
    double from = item->trimIn(), to = item->trimOut();
    if (!std::isfinite(from)) from = 0;
    if (!std::isfinite(to)) to = from;
    // Keeps the range at least one second wide: in at 12 and out at 12.4 gives 12 … 13. An out
    // point that is not finite was set to the in point above, so it also ends one second later.
    return {from, std::max(to, from + 1)};
}

QStringList fontCandidates() {
    return {"Helvetica Neue", "Avenir Next", "Futura",      "Gill Sans",           "Optima",        "Baskerville",
            "Snell Roundhand", "Copperplate", "American Typewriter", "Marker Felt", "Chalkboard SE", "Impact"};
}

QStringList fontsPresent(const std::function<bool(const std::string&)>& present) {
    QStringList fonts;
    for (const QString& family : fontCandidates())
        if (present(family.toStdString())) fonts << family;
    return fonts;
}

QStringList fontChoices(const QStringList& fonts, const QString& current) {
    if (fonts.contains(current)) return fonts;
    return QStringList{current} + fonts;
}

TextStyle defaultCaption(const Project& project, const MenuElement& element) {
    TextStyle caption;
    const auto* preview = element.kind.asPreview();
    const MediaItem* item = preview ? project.mediaItem(preview->media) : nullptr;
    // The media item's name is used for a preview window whose media is still in the project;
    // otherwise the element's own name stands in.
    caption.string = item ? item->name : element.name;
    caption.font = "Helvetica Neue";
    // One 22nd of the design height, in whole units: 1080 gives 49 and 480 gives 22.
    caption.size = std::round(project.designSize().height / 22);
    caption.bold = true;
    caption.color = RGBA{1, 1, 1, 1};
    caption.align = TextAlign::center;
    caption.shadow = true;
    caption.outlined = false;
    caption.outlineColor = RGBA{0, 0, 0, 1};
    return caption;
}

ButtonSection buttonSection(const DiscMenu& menu, const std::vector<UUID>& ids,
                            const std::optional<std::string>& problem) {
    // The distinct buttons that the selected elements already belong to; two elements of one
    // button count once.
    std::vector<UUID> touched;
    for (const UUID& id : ids)
        if (const MenuButton* b = menu.button(id); b && std::find(touched.begin(), touched.end(), b->id) == touched.end())
            touched.push_back(b->id);
    if (touched.size() == 1) {
        for (const MenuButton& b : menu.buttons) {
            if (b.id != touched.front()) continue;
            // Compared as sets, so the order of selection does not matter. Only the button's full
            // set of elements opens the editor: with A and B chosen from a button of A, B and C,
            // the result is an offer to make a new button, with the note, unless there is a
            // problem. This test comes before the problem, so an exact match is still editable
            // when a reason is given.
            const std::set<UUID> mine(b.elementIDs.begin(), b.elementIDs.end()), chosen(ids.begin(), ids.end());
            if (mine == chosen) return EditButton{b.id};
            break;
        }
    }
    if (problem) return ButtonProblem{QString::fromStdString(*problem)};
    MakeButton make;
    make.title = ids.size() < 2 ? QStringLiteral("Make Button")
                                : QStringLiteral("Make One Button from %1 Elements").arg(ids.size());
    make.note = !touched.empty();
    return make;
}

// Starts with the menu's elements in their own order and fits in each file layer that no element
// shows, just above the highest row that stands below it in the file. This relies on placeable()
// running from the lowest layer up. With elements for L1, a text and L3, and file layers L1, L2,
// L3, the rows become L1, L2, text, L3. Rows for elements point into the menu, while the other
// layers are copied.
std::vector<LayerRow> layerRows(const DiscMenu& menu, const PhotoshopFile* file) {
    std::vector<LayerRow> rows;
    for (const MenuElement& e : menu.elements) rows.push_back({&e, std::nullopt});
    if (!file) return rows;
    const auto placeable = file->placeable();
    std::set<UUID> below;
    for (const PhotoshopLayer& layer : placeable) {
        const bool shown = std::any_of(menu.elements.begin(), menu.elements.end(),
                                       [&](const MenuElement& e) { return e.layer == layer.id; });
        if (!shown) {
            // Stays 0, the lowest place, when no row stands below this layer.
            size_t at = 0;
            for (size_t i = rows.size(); i-- > 0;) {
                const auto& r = rows[i];
                const bool standsBelow = r.element ? (r.element->layer && below.count(*r.element->layer))
                                                   : below.count(r.offLayer->id) > 0;
                if (standsBelow) {
                    at = i + 1;
                    break;
                }
            }
            rows.insert(rows.begin() + long(at), LayerRow{nullptr, layer});
        }
        // Added whether shown or not, so that later layers also find their place above the rows
        // inserted here.
        below.insert(layer.id);
    }
    return rows;
}

std::optional<long long> landing(const DiscMenu& menu, const UUID& dragged, const UUID& target) {
    // The move is played out on a copy, one swap at a time, so each layer to be crossed is checked
    // for a lock before it is passed. Going from index 3 to 1 takes two steps down and returns -2.
    // Dropping on the same place, or naming an element the menu lacks, gives none.
    DiscMenu scratch = menu;
    auto position = [&](const UUID& id) -> std::optional<long long> {
        for (size_t i = 0; i < scratch.elements.size(); ++i)
            if (scratch.elements[i].id == id) return (long long)i;
        return std::nullopt;
    };
    const auto i = position(dragged);
    if (!i) return std::nullopt;
    const auto j = position(target);
    if (!j || *j == *i) return std::nullopt;
    const long long d = *i < *j ? 1 : -1;
    long long at = *i, steps = 0;
    while (at != *j) {
        if (scratch.isLocked(dragged)) return std::nullopt;
        const long long k = at + d;
        if (k < 0 || k >= (long long)scratch.elements.size()) return std::nullopt;
        if (scratch.isLocked(scratch.elements[size_t(k)].id)) return std::nullopt;
        std::swap(scratch.elements[size_t(at)], scratch.elements[size_t(k)]);
        at = k;
        ++steps;
    }
    return d * steps;
}

bool dropAbove(const DiscMenu& menu, const std::optional<UUID>& dragged, const UUID& row) {
    if (!dragged) return true;
    std::optional<size_t> from, to;
    for (size_t i = 0; i < menu.elements.size(); ++i) {
        if (menu.elements[i].id == *dragged) from = i;
        if (menu.elements[i].id == row) to = i;
    }
    // An element moving up the order lands above the row, one moving down lands below it. If
    // either is not among the menu's elements, the line goes on the top edge.
    if (from && to) return *from < *to;
    return true;
}

Selection clicked(const Selection& now, const UUID& menu, const UUID& element, bool toggle) {
    if (!toggle) return Selection::of(menu, {element});
    // A toggle starts from an empty list when something other than elements is selected. Taking
    // away the last element selects the menu itself, so no empty element selection is returned.
    std::vector<UUID> ids = now.kind == Selection::Kind::elements ? now.elements : std::vector<UUID>{};
    if (const auto it = std::find(ids.begin(), ids.end(), element); it != ids.end())
        ids.erase(it);
    else
        ids.push_back(element);
    if (ids.empty()) return Selection::menu(menu);
    return Selection::of(menu, std::move(ids));
}

QString layerPayload(const UUID& element) {
    return QStringLiteral("tamber-layer:") + QString::fromStdString(element.text()).toUpper();
}

std::optional<UUID> payloadElement(const QString& text) {
    if (!text.startsWith(QStringLiteral("tamber-layer:"))) return std::nullopt;
    // 13 is the length of the "tamber-layer:" prefix that layerPayload writes; the two must change
    // together.
    return UUID::parse(text.mid(13).toStdString());
}

QString useEverywhereMessage(int others, const std::string& name) {
    // The name is filled in last, so a "%1" or "%2" inside it is not taken for a place to fill.
    return QStringLiteral("Make the other %1 menu%2 look like \"%3\"?")
        .arg(others)
        .arg(others == 1 ? "" : "s")
        .arg(QString::fromStdString(name));
}

std::vector<UUID> chapterList(const Project& project, const std::vector<UUID>& current, const UUID& clicked, bool on) {
    std::vector<UUID> list;
    // Walking the project's media gives project order and drops ids that are no longer there. With
    // media A, B, C and C current, ticking A gives A, C.
    for (const MediaItem& item : project.media) {
        const bool inCurrent = std::find(current.begin(), current.end(), item.id) != current.end();
        if (item.id == clicked ? on : inCurrent) list.push_back(item.id);
    }
    return list;
}

QString withoutChaptersNote(const std::vector<std::string>& names) {
    QStringList joined;
    for (const auto& n : names) joined << QString::fromStdString(n);
    return joined.join(", ") + (names.size() == 1 ? " has" : " have") +
           " no chapters yet. Add them in the Timeline to offer a chapter menu.";
}

QString sizeText(const PhotoshopFile& file) {
    return QString::number(file.width) + QStringLiteral(" × ") + QString::number(file.height);
}

QString layersText(const PhotoshopFile& file) {
    return QString::number(file.placeable().size()) + (file.background() ? QStringLiteral(" + background") : QString());
}

QString layerTag(const PhotoshopLayer& layer) {
    // The first match wins, so a hidden drop area is tagged "Drop area" and not "Hidden".
    if (layer.isBackground) return QStringLiteral("Background");
    if (layer.dropZone.value_or(false)) return QStringLiteral("Drop area");
    if (layer.hidden) return QStringLiteral("Hidden");
    return {};
}

std::optional<std::string> previewPicture(const PhotoshopFile& file) {
    if (file.preview) return file.preview;
    if (const PhotoshopLayer* bg = file.background())
        if (const std::string* path = bg->kind.imagePath()) return *path;
    return std::nullopt;
}

} // namespace tamber::ui::DetailsLogic
