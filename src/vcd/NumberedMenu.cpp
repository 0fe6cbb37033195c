/*
 * Reads the buttons and elements of the original menu and appends text elements to a copy of it. A
 * button's number is its position in the list plus one, so a button skipped for its null frame
 * leaves a gap instead of shifting the numbers after it.
 */
#include "vcd/NumberedMenu.h"

#include <algorithm>
#include <string>

namespace tamber::VCDAuthor {

namespace {

constexpr size_t mostNumbered = 99;

MenuElement numberElement(int n, const Rect& box, double size, TextAlign align, const RGBA& color) {
    TextStyle style;
    style.string = std::to_string(n);
    style.font = "Helvetica Neue";
    style.size = size;
    style.bold = true;
    style.color = color;
    style.align = align;
    style.shadow = true;
    style.outlined = false;
    style.outlineColor = RGBA{0, 0, 0, 1};

    MenuElement e;
    e.id = UUID::random();
    e.name = style.string;
    e.kind = ElementKind::text(std::move(style));
    e.frame = box;
    return e;
}

} // namespace

DiscMenu numbered(const DiscMenu& menu, const Project& project) {
    DiscMenu out = menu;
    double H = project.designSize().height;
    size_t count = std::min(menu.buttons.size(), mostNumbered);
    for (size_t i = 0; i < count; ++i) {
        const MenuButton& button = menu.buttons[i];
        Rect area = menu.buttonFrame(button);
        if (area.isNull()) continue;
        int n = int(i) + 1;

        const MenuElement* picture = nullptr;
        for (const UUID& id : button.elementIDs) {
            const MenuElement* e = menu.element(id);
            if (e && !e->kind.isText()) {
                picture = e;
                break;
            }
        }
        if (picture) {
            const Rect& p = picture->frame;
            // The digits follow the picture's height within limits set by the design height. With
            // H at 480, a picture 100 high asks for 30 and is raised to 33.6, while one 400 high
            // asks for 120 and is cut to 57.6.
            double s = std::max(0.07 * H, std::min(0.12 * H, 0.3 * p.absHeight()));
            Rect box{p.minX() + 0.25 * s, p.minY() + 0.1 * s, 1.6 * s, 1.3 * s};
            out.elements.push_back(numberElement(n, box, s, TextAlign::left, menu.highlightColor));
            continue;
        }
        double s = std::max(0.06 * H, std::min(0.1 * H, 0.8 * area.absHeight()));
        // The box normally ends 0.15 * s before the words: with s at 32 and the words at 100, x is
        // 47.2 and the box ends at 95.2. Near the left edge x stops at 0.
        double x = std::max(0.0, area.minX() - 1.5 * s - 0.15 * s);
        Rect box{x, area.midY() - 0.65 * s, 1.5 * s, 1.3 * s};
        out.elements.push_back(numberElement(n, box, s, TextAlign::right, menu.highlightColor));
    }
    return out;
}

} // namespace tamber::VCDAuthor
