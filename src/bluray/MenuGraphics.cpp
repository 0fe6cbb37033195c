// A menu's buttons on the graphics plane. Each button's pictures come from the renderer's one
// highlight mask, so the disc lights exactly what the editor and the preview show; its
// neighbours and the first lit button come from the one arrow-key rule for the same reason.
#include "bluray/MenuGraphicsDetail.h"

#include "bluray/IGStream.h"
#include "render/ArrowKeys.h"
#include "render/MenuRenderer.h"

#include <algorithm>
#include <cmath>

namespace tamber::BlurayAuthor {

namespace {

// Whole pixels are at least this many on each side of a button picture.
constexpr int smallest = 8;

// A whole-pixel edge limited to lo … hi; an edge that is not a number is lo.
int limited(double edge, int lo, int hi) {
    if (!(edge >= lo)) return lo;
    if (edge > hi) return hi;
    return int(edge);
}

struct Scale {
    double sx, sy;
};

Scale scaleOf(const Project& project) {
    const Size design = project.designSize();
    return {planeWidth / design.width, planeHeight / design.height};
}

// The area the button's highlight mark can cover, or none when the button has no frame to show.
std::optional<PlaneRect> buttonRect(const DiscMenu& menu, const MenuButton& button, const Project& project,
                                    Scale scale) {
    const Rect frame = menu.buttonFrame(button);
    if (frame.isNull()) return std::nullopt;
    const Rect mark = MenuRenderer::highlightRect(frame, menu.highlight, project.designSize());
    for (double edge : {scale.sx * mark.minX(), scale.sx * mark.maxX(), scale.sy * mark.minY(), scale.sy * mark.maxY()})
        if (!std::isfinite(edge)) return std::nullopt;
    return planeRect(mark, scale.sx, scale.sy);
}

// Every button with a frame, in the menu's order.
std::vector<PlaneButton> framedButtons(const DiscMenu& menu, const Project& project) {
    const Scale scale = scaleOf(project);
    std::vector<PlaneButton> out;
    for (const MenuButton& button : menu.buttons)
        if (auto rect = buttonRect(menu, button, project, scale)) out.push_back({&button, *rect});
    return out;
}

// The menu as the viewer meets it: only buttons that show.
DiscMenu withButtons(const DiscMenu& menu, const std::vector<PlaneButton>& buttons) {
    DiscMenu shown = menu;
    std::vector<MenuButton> kept;
    for (const PlaneButton& b : buttons) kept.push_back(*b.button);
    shown.buttons = CowList<MenuButton>(std::move(kept));
    return shown;
}

std::optional<int> idOf(const std::vector<PlaneButton>& onDisc, const MenuButton* button) {
    if (!button) return std::nullopt;
    for (size_t i = 0; i < onDisc.size(); ++i)
        if (onDisc[i].button->id == button->id) return int(i);
    return std::nullopt;
}

// The selected and activated pictures of a button from its mask on the whole plane.
std::pair<IGObject, IGObject> pictures(const QImage& mask, PlaneRect r) {
    IGObject selected{r.w, r.h, Bytes(size_t(r.w) * size_t(r.h), 0)};
    IGObject activated = selected;
    if (mask.isNull()) return {selected, activated};
    const QImage grey = mask.format() == QImage::Format_Grayscale8 ? mask : mask.convertToFormat(QImage::Format_Grayscale8);
    for (int j = 0; j < r.h && r.y + j < grey.height(); ++j) {
        const uchar* line = grey.constScanLine(r.y + j);
        for (int k = 0; k < r.w && r.x + k < grey.width(); ++k) {
            const int index = maskIndex(line[r.x + k]);
            if (index == 0) continue;
            const size_t at = size_t(j) * size_t(r.w) + size_t(k);
            selected.pixels[at] = std::uint8_t(index);
            activated.pixels[at] = std::uint8_t(index + 16);
        }
    }
    return {selected, activated};
}

} // namespace

PlaneRect planeRect(const Rect& rect, double sx, double sy) {
    const double x0 = std::floor(sx * rect.minX()), y0 = std::floor(sy * rect.minY());
    const double x1 = std::ceil(sx * rect.maxX()), y1 = std::ceil(sy * rect.maxY());
    const int x = limited(x0, 0, planeWidth - smallest);
    const int y = limited(y0, 0, planeHeight - smallest);
    const int right = x1 >= planeWidth ? planeWidth : std::max(limited(x1, 0, planeWidth), x + smallest);
    const int bottom = y1 >= planeHeight ? planeHeight : std::max(limited(y1, 0, planeHeight), y + smallest);
    return {x, y, right - x, bottom - y};
}

std::vector<PlaneButton> planeButtons(const DiscMenu& menu, const Project& project) {
    std::vector<PlaneButton> out = framedButtons(menu, project);
    if (out.size() > size_t(mostButtons)) out.resize(size_t(mostButtons));
    return out;
}

std::int64_t buttonBytes(const DiscMenu& menu, const Project& project) {
    std::int64_t bytes = 0;
    for (const PlaneButton& b : planeButtons(menu, project)) bytes += 2 * std::int64_t(b.rect.w) * b.rect.h;
    return bytes;
}

int maskIndex(int grey) {
    if (grey < 8) return 0;
    return (grey * 16 + 127) / 255;
}

int defaultButton(const DiscMenu& menu, const std::vector<PlaneButton>& onDisc) {
    DiscMenu shown = withButtons(menu, onDisc);
    // A default that stays off the disc counts as none: the arrow-key rule's first button lights.
    const bool defaultOnDisc = std::any_of(onDisc.begin(), onDisc.end(), [&](const PlaneButton& b) {
        return menu.defaultButton && b.button->id == *menu.defaultButton;
    });
    if (!defaultOnDisc) shown.defaultButton.reset();
    return idOf(onDisc, firstButton(shown)).value_or(0);
}

std::vector<IGButton> igButtons(const DiscMenu& menu, const Project& project, const Objects& objects) {
    const std::vector<PlaneButton> framed = framedButtons(menu, project);
    const std::vector<PlaneButton> onDisc = planeButtons(menu, project);
    // Arrow keys move among the buttons that show; one that leads off the disc stays put.
    const DiscMenu shown = withButtons(menu, framed);
    const MenuRenderer renderer(project);
    std::vector<IGButton> out;
    for (size_t b = 0; b < onDisc.size(); ++b) {
        const PlaneButton& button = onDisc[b];
        IGButton ig;
        ig.id = int(b);
        ig.x = button.rect.x;
        ig.y = button.rect.y;
        const MenuButton& lit = shown.buttons[b];
        int* route[] = {&ig.up, &ig.down, &ig.left, &ig.right};
        for (size_t d = 0; d < allDirections.size(); ++d)
            *route[d] = idOf(onDisc, neighbour(shown, lit, allDirections[d])).value_or(ig.id);
        const QImage mask = renderer.highlightMask(menu, *button.button, QSize(planeWidth, planeHeight));
        std::tie(ig.selected, ig.activated) = pictures(mask, button.rect);
        ig.commands = commands(button.button->target, project, objects);
        out.push_back(std::move(ig));
    }
    return out;
}

Bytes graphics(const DiscMenu& menu, const Project& project, const Objects& objects, int rateCode, std::int64_t start) {
    const std::vector<IGButton> buttons = igButtons(menu, project, objects);
    const int lit = defaultButton(menu, planeButtons(menu, project));
    const auto palette = IGEncoder::palette(menu.highlightColor, menu.activateColor);
    const auto set = IGEncoder::displaySet(buttons, lit, planeWidth, planeHeight, rateCode, palette, IGEncoder::Showing::always,
                                           IGEncoder::SetState::epochStart);
    return IGEncoder::framed(set, start);
}

} // namespace tamber::BlurayAuthor
