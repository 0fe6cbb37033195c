// The navigation row: which text buttons form it, their order and spacing, and the height it
// sits at, which follows a bar painted across the lower part of the background when there is one.
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"

#include "media/FrameGrabPool.h"
#include "media/ImageCache.h"
#include "media/MediaProbe.h"
#include "model/Checked.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tamber::MenuLayout {

namespace {

// Share of the design height the row's middle sits at when no usable bar is found.
constexpr double defaultCentre = 0.86;
// Any picture is squeezed to this grid whatever its shape, so sample row i stands for i / 120 of
// the height and the row limits in bar() hold for every size.
constexpr int sampleWidth = 96;
constexpr int sampleHeight = 120;

// A sample row that differs sharply from the one above, with the share of its pixels that changed.
struct Edge {
    int row;
    double share;
};

} // namespace

// Gives indices into menu.elements, in button order. They hold only until elements are added or
// removed, and each one names a text element, which layoutNavRow relies on when it reads the
// style.
std::vector<int> navElements(const DiscMenu& menu, Size design) {
    std::vector<int> found;
    for (const MenuButton& button : menu.buttons) {
        if (!button.target.is(PlayTarget::Kind::menu) && !button.target.is(PlayTarget::Kind::playAll)) continue;
        if (button.elementIDs.size() != 1) continue;
        for (size_t i = 0; i < menu.elements.size(); ++i) {
            const MenuElement& element = menu.elements[i];
            if (element.id != button.elementIDs.front()) continue;
            if (element.kind.isText() && element.frame.midY() > 0.6 * design.height) found.push_back(int(i));
            break;
        }
    }
    return found;
}

// "◀ Back" also starts with the arrow, so it has to be tested before the general case.
int rank(const MenuElement& element) {
    const TextStyle* style = element.kind.textStyle();
    if (!style) return 1;
    if (style->string == "◀ Back") return -1;
    if (style->string.starts_with("◀")) return 0;
    if (style->string.ends_with("▶")) return 2;
    return 1;
}

// Places the whole row anew from what the menu holds now, so it can be repeated after each added
// button.
void layoutNavRow(DiscMenu& menu, Size design) {
    std::vector<int> row = navElements(menu, design);
    if (row.empty()) return;
    // Within a rank the present left-to-right order stays; equal middles keep button order.
    std::stable_sort(row.begin(), row.end(), [&](int a, int b) {
        const MenuElement& x = menu.elements[a];
        const MenuElement& y = menu.elements[b];
        if (rank(x) != rank(y)) return rank(x) < rank(y);
        return x.frame.midX() < y.frame.midX();
    });

    // A copy of the leftmost button's style, which the whole row takes on; each label keeps only
    // its own string.
    TextStyle look = *menu.elements[row.front()].kind.textStyle();
    look.align = TextAlign::center;
    double centre = navCentre(menu.background, design);
    Rect box = layoutBox(design);
    double k = double(row.size());
    // Never fewer than three slots, so a short row stays together in the middle: in a box 600
    // wide, two buttons get slots of 200 and start 100 in.
    double slot = box.width / std::max(k, 3.0);
    double x0 = box.x + (box.width - slot * k) / 2;
    double z = look.size;

    auto& elements = menu.elements.mut();
    for (size_t i = 0; i < row.size(); ++i) {
        MenuElement& element = elements[row[i]];
        TextStyle style = look;
        style.string = element.kind.textStyle()->string;
        // With size 20 and a text 100 wide this is 10 + 8 + 100 = 118. The cap leaves at least a
        // twentieth of a slot between neighbours.
        double w = std::min(0.5 * z + (0.4 * z + std::ceil(textWidth(style))), 0.95 * slot);
        // Measured for the final width, so the width has to be settled first.
        double h = std::ceil(textHeight(style, w)) + 4;
        element.kind = ElementKind::text(style);
        element.frame = {x0 + slot * double(i) + (slot - w) / 2, centre - h / 2, w, h};
    }
}

void addNavButton(DiscMenu& menu, const std::string& label, const PlayTarget& target, Size design) {
    double z = navSize(design);
    TextStyle style = whiteStyle(label, z);
    double width = std::ceil(textWidth(style)) + 0.4 * z;
    // A provisional frame. Its x sorts it behind buttons of its rank that lie within the design,
    // and its middle, at 0.89 of the height, is low enough for navElements to pick it up.
    MenuElement element = newElement(label, ElementKind::text(style),
                                     {design.width, 0.86 * design.height, width, 0.06 * design.height});
    // Reads the element's id, so it comes before the element is moved away.
    menu.buttons.push_back(newButton(label, element.id, target));
    menu.elements.push_back(std::move(element));
    layoutNavRow(menu, design);
}

// A null picture stands for every failure: no path, an unusable start or a frame that cannot be
// read. navCentre then uses the usual height.
QImage backgroundPicture(const MenuBackground& background) {
    if (const std::string* path = background.imagePath()) {
        if (path->empty()) return {};
        return thumbnail(*path);
    }
    const MenuBackground::Video* video = background.asVideo();
    if (!video || video->path.empty()) return {};
    // A start that cannot be written into the cache key cannot be shared with the thumbnails
    // either; such a background keeps the row at its usual height.
    auto tenths = toInteger<std::int64_t>(video->start * 10);
    if (!tenths) return {};
    // Starts that come to the same number of tenths share one picture.
    std::string key = std::filesystem::path(video->path).string() + "@" + std::to_string(*tenths) + "#" +
                      std::to_string(thumbnailSize);
    ImageCache& cache = ImageCache::shared();
    if (QImage hit = cache.find(key); !hit.isNull()) return hit;
    // Blocks until the frame is there. The job looks in the cache again, as another grab may have
    // stored the picture since the first look. A null frame is not stored, so a later layout tries
    // again.
    return FrameGrabPool::shared().run(key, [key, path = video->path, at = video->start] {
        ImageCache& store = ImageCache::shared();
        if (QImage hit = store.find(key); !hit.isNull()) return hit;
        QImage frame = MediaProbe::frame(path, at, thumbnailSize);
        if (!frame.isNull()) store.insert(key, frame, ImageCache::cost(frame));
        return frame;
    });
}

double navCentre(const MenuBackground& background, Size design) {
    double H = design.height;
    double fallback = defaultCentre * H;
    QImage picture = backgroundPicture(background);
    if (picture.isNull()) return fallback;
    std::optional<Bar> found = bar(picture);
    if (!found) return fallback;
    double d = H * (found->top + found->bottom) / 2;
    // A bar from 0.8 to 0.9 of a 480 high design gives 408, inside 264 to 432. A bar from row 100
    // down to the bottom edge has its middle near 0.92 and is passed over.
    return (d >= 0.55 * H && d <= 0.9 * H) ? d : fallback;
}

QImage thumbnail(const std::filesystem::path& file) { return ImageCache::shared().image(file, thumbnailSize); }

// Finds the bar's top and bottom as shares of the height, looking for two strong horizontal edges
// in the lower half.
std::optional<Bar> bar(const QImage& picture) {
    if (picture.isNull()) return std::nullopt;
    QImage sample(sampleWidth, sampleHeight, QImage::Format_RGBA8888_Premultiplied);
    if (sample.isNull()) return std::nullopt;
    // A new QImage holds undefined pixels, which would show through where the picture is
    // transparent.
    sample.fill(Qt::transparent);
    {
        // The scope ends the painting before the pixels are read.
        QPainter painter(&sample);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(0, 0, sampleWidth, sampleHeight), picture);
    }

    // Rows of the lower half where most pixels change sharply from the row above.
    std::vector<Edge> edges;
    for (int i = sampleHeight / 2; i < sampleHeight; ++i) {
        const uchar* above = sample.constScanLine(i - 1);
        const uchar* here = sample.constScanLine(i);
        int count = 0;
        for (int x = 0; x < sampleWidth; ++x) {
            int delta = 0;
            // Four bytes a pixel, alpha left out. A change of 21 in each channel sums to 63 and
            // counts; 20 in each gives 60 and does not.
            for (int c = 0; c < 3; ++c) delta += std::abs(int(here[4 * x + c]) - int(above[4 * x + c]));
            if (delta > 60) ++count;
        }
        double share = double(count) / sampleWidth;
        // In a row of 96 pixels, 68 must change; 67 are too few.
        if (share <= 0.7) continue;
        // A soft edge spans two rows; the sharper of the two stands for it.
        if (!edges.empty() && edges.back().row == i - 1) {
            // Only the row right after the recorded one is merged. If 80 is sharper than 81, a
            // strong row 82 becomes an edge of its own.
            if (share > edges.back().share) edges.back() = {i, share};
            continue;
        }
        edges.push_back({i, share});
    }

    std::optional<std::pair<Edge, Edge>> best;
    for (size_t p = 0; p < edges.size(); ++p) {
        for (size_t q = p + 1; q < edges.size(); ++q) {
            int gap = edges[q].row - edges[p].row;
            // A bar is between a thirtieth and a quarter of the height.
            if (gap < 4 || gap > 30) continue;
            double sum = edges[p].share + edges[q].share;
            // On a tie the pair found first, with the higher top edge, stays.
            if (!best || sum > best->first.share + best->second.share) best = std::pair{edges[p], edges[q]};
        }
    }
    if (best) return Bar{best->first.row / double(sampleHeight), best->second.row / double(sampleHeight)};
    // Without a pair, a last edge in the bottom quarter counts as the top of a bar that runs to
    // the picture's lower end.
    if (!edges.empty() && edges.back().row >= 90) return Bar{edges.back().row / double(sampleHeight), 1};
    return std::nullopt;
}

} // namespace tamber::MenuLayout
