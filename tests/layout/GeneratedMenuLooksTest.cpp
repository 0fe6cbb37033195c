// Every generated main menu, as the New Menu sheet makes it: the plain layout and each look, with
// text and picture buttons, for 1 to 12 titles, on 4:3 and 16:9 DVDs and on HD. Each page must
// look finished: its buttons evenly spaced, the navigation row close under them, nothing
// overlapping and everything inside the action-safe area.
#include "layout/LayoutConventions.h"
#include "layout/MenuLayout.h"
#include "layout/MenuTemplate.h"
#include "layout/MenuTemplates.h"
#include "layout/TemplateRules.h"
#include "render/MenuRenderer.h"

#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_set>

namespace tamber {
namespace {

using namespace test;

struct Disc {
    const char* name;
    DiscFormat format;
    AspectRatio aspect;
    TVStandard standard;
};

const Disc discs[] = {
    {"DVD 4:3", DiscFormat::dvd, AspectRatio::standard, TVStandard::pal},
    {"DVD 16:9", DiscFormat::dvd, AspectRatio::wide, TVStandard::pal},
    {"NTSC DVD 4:3", DiscFormat::dvd, AspectRatio::standard, TVStandard::ntsc},
    {"HD Blu-ray", DiscFormat::bluray, AspectRatio::wide, TVStandard::pal},
};

Project projectWith(const Disc& disc, int titles) {
    Project project = Project::newProject("Holiday", disc.format, disc.standard, false);
    project.aspect = disc.aspect;
    for (int i = 0; i < titles; ++i) project.media.push_back(video("Title " + std::to_string(i + 1), 90));
    return project;
}

// A button's element with the room its caption takes.
Rect area(const MenuElement& element) {
    Rect frame = element.frame;
    if (!element.caption) return frame;
    return frame.united({frame.x, frame.maxY() + element.captionGap, frame.width, element.caption->size * 1.35});
}

bool overlap(const Rect& a, const Rect& b) {
    constexpr double slack = 0.01;
    return a.minX() + slack < b.maxX() && b.minX() + slack < a.maxX() && a.minY() + slack < b.maxY() &&
           b.minY() + slack < a.maxY();
}

bool inside(const Rect& outer, const Rect& r) {
    return r.minX() >= outer.minX() - 0.5 && r.maxX() <= outer.maxX() + 0.5 && r.minY() >= outer.minY() - 0.5 &&
           r.maxY() <= outer.maxY() + 0.5;
}

std::string describe(const Rect& r) {
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.width << " × " << r.height << ")";
    return out.str();
}

// What is wrong with one page, one sentence a fault; empty when it looks finished.
std::vector<std::string> faults(const DiscMenu& page, Size design) {
    const double W = design.width, H = design.height;
    const Rect safe{0.05 * W, 0.05 * H, 0.9 * W, 0.9 * H};
    std::vector<std::string> found;
    std::unordered_set<UUID> members;
    for (const MenuButton& button : page.buttons)
        for (const UUID& id : button.elementIDs) members.insert(id);
    const std::vector<int> navIndices = MenuLayout::navElements(page, design);
    std::unordered_set<int> nav(navIndices.begin(), navIndices.end());

    // Everything inside the action-safe area, highlights included.
    for (const MenuElement& element : page.elements) {
        if (element.hidden) continue;
        Rect shown = area(element);
        if (members.contains(element.id)) shown = shown.united(MenuRenderer::highlightRect(element.frame, page.highlight, design));
        if (!inside(safe, shown)) found.push_back(element.name + " leaves the safe area: " + describe(shown));
    }

    // The titles' buttons: their words fit the frame they are given.
    std::vector<const MenuElement*> content;
    std::vector<Rect> others;
    for (size_t i = 0; i < page.elements.size(); ++i) {
        const MenuElement& element = page.elements[i];
        // Page arrows stand beside the title, and count with it.
        if (members.contains(element.id) && !nav.contains(int(i)) && !MenuTemplates::isArrow(element))
            content.push_back(&element);
        else others.push_back(area(element));
    }
    for (const MenuElement* element : content) {
        const TextStyle* style = element->kind.textStyle();
        if (!style) continue;
        const double tall = MenuLayout::textHeight(*style, element->frame.width);
        if (tall > element->frame.height + 1)
            found.push_back(element->name + "'s words (" + std::to_string(tall) + " high) overflow its frame " +
                            describe(element->frame));
    }

    // Nothing overlaps: buttons (with their highlight marks) keep apart from each other and from
    // the title and the navigation row.
    const double apart = 0.015 * H;
    auto grown = [&](const MenuElement& e) {
        Rect r = area(e).united(MenuRenderer::highlightRect(e.frame, page.highlight, design));
        return Rect{r.x - apart / 2, r.y - apart / 2, r.width + apart, r.height + apart};
    };
    for (size_t i = 0; i < content.size(); ++i) {
        for (size_t j = i + 1; j < content.size(); ++j)
            if (overlap(grown(*content[i]), grown(*content[j])))
                found.push_back(content[i]->name + " and " + content[j]->name + " (nearly) touch: " +
                                describe(grown(*content[i])) + " " + describe(grown(*content[j])));
        for (const Rect& other : others)
            if (overlap(grown(*content[i]), other))
                found.push_back(content[i]->name + " touches the title or the navigation row");
    }

    // Even spacing: the rows of buttons stand at one pitch, and the block of them sits as far
    // under the title (or the top of the layout box) as above the navigation row.
    std::vector<double> tops;
    Rect block = Rect::null();
    for (const MenuElement* element : content) {
        if (std::none_of(tops.begin(), tops.end(), [&](double t) { return std::abs(t - element->frame.y) < 1; }))
            tops.push_back(element->frame.y);
        block = block.united(grown(*element));
    }
    std::sort(tops.begin(), tops.end());
    for (size_t k = 2; k < tops.size(); ++k)
        if (std::abs((tops[k] - tops[k - 1]) - (tops[1] - tops[0])) > 1)
            found.push_back("rows of buttons stand at uneven pitches");
    if (!nav.empty() && !content.empty()) {
        double navTop = H, titleBottom = 0.1 * H;
        for (int i : nav) navTop = std::min(navTop, page.elements[i].frame.y);
        for (size_t i = 0; i < page.elements.size(); ++i) {
            const MenuElement& element = page.elements[i];
            if ((!members.contains(element.id) || MenuTemplates::isArrow(element)) && element.kind.isText() &&
                element.frame.midY() < 0.5 * H)
                titleBottom = std::max(titleBottom, element.frame.maxY());
        }
        const double above = block.minY() - titleBottom, below = navTop - block.maxY();
        if (std::abs(above - below) > 0.06 * H + 1)
            found.push_back("the buttons stand " + std::to_string(above) + " under the title but " +
                            std::to_string(below) + " above the navigation row");
    }
    return found;
}

struct Look {
    std::string name;
    const MenuTemplate* look;  // none: the plain layout
};

std::vector<Look> looks() {
    std::vector<Look> all{{"Plain", nullptr}};
    for (const MenuTemplate& look : MenuTemplates::all()) all.push_back({look.name, &look});
    return all;
}

std::vector<DiscMenu> made(const Look& look, const Project& project, ButtonStyleChoice style) {
    if (look.look) return MenuTemplates::build(*look.look, project, "Main Menu", style, "/nonexistent/look.png", false);
    DiscMenu first = MenuTemplates::newMenu("Main Menu");
    first.background = MenuBackground::color({0.06, 0.09, 0.2, 1});
    std::vector<DiscMenu> pages = MenuLayout::build(first, project, style, project.name);
    for (DiscMenu& page : pages) MenuLayout::finishTitleButtons(page, project.designSize());
    return pages;
}

TEST(GeneratedMenuLooks, EveryLookStyleAndCountLooksFinished) {
    int checked = 0;
    for (const Disc& disc : discs) {
        for (const Look& look : looks()) {
            for (ButtonStyleChoice style : {ButtonStyleChoice::text, ButtonStyleChoice::preview}) {
                for (int titles = 1; titles <= 12; ++titles) {
                    const Project project = projectWith(disc, titles);
                    const std::vector<DiscMenu> pages = made(look, project, style);
                    for (size_t k = 0; k < pages.size(); ++k) {
                        for (const std::string& fault : faults(pages[k], project.designSize()))
                            ADD_FAILURE() << disc.name << ", " << look.name << ", "
                                          << (style == ButtonStyleChoice::text ? "text" : "pictures") << ", "
                                          << titles << " titles, page " << k + 1 << ": " << fault;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 4 * 8 * 2 * 12);
}

// A project whose videos have chapter menus and whose streams ask for an "Audio & Subtitles" menu:
// `chapters` chapter starts in each of `titles` videos, `sounds` sound tracks and `subtitles`
// subtitle tracks.
Project projectWithExtras(const Disc& disc, int titles, int chapters, int sounds, int subtitles) {
    Project project = Project::newProject("Holiday", disc.format, disc.standard, false);
    project.aspect = disc.aspect;
    const char* languages[] = {"en", "de", "fr", "es", "it", "nl", "ja", "pt"};
    for (int i = 0; i < titles; ++i) {
        MediaItem item = chaptered("Title " + std::to_string(i + 1), std::max(chapters, 11));
        if (chapters < 11) item.chapters.resize(size_t(chapters - 1));
        for (int k = 1; k < sounds; ++k) {
            SoundTrack track;
            track.path = "/nonexistent/sound" + std::to_string(k) + ".ac3";
            track.language = languages[k % 8];
            item.soundTracks.push_back(track);
        }
        for (int k = 0; k < subtitles; ++k) {
            SubtitleTrack track;
            track.path = "/nonexistent/subtitles" + std::to_string(k) + ".srt";
            track.language = languages[k % 8];
            item.subtitles.push_back(track);
        }
        project.media.push_back(item);
    }
    return project;
}

// The chapter pages and the "Audio & Subtitles" pages a look makes with its main menu, and the
// chapter pages the Chapter Menus choice makes for a plain menu, look finished as the main
// menu's pages do.
TEST(GeneratedMenuLooks, ChapterAndStreamPagesLookFinished) {
    struct Shape {
        int titles, chapters, sounds, subtitles;
    } shapes[] = {{1, 2, 2, 0}, {1, 6, 1, 1}, {2, 9, 3, 2}, {1, 14, 8, 8}, {3, 24, 4, 0}};
    int checked = 0;
    for (const Disc& disc : discs) {
        for (const Look& look : looks()) {
            for (ButtonStyleChoice style : {ButtonStyleChoice::text, ButtonStyleChoice::preview}) {
                for (const Shape& shape : shapes) {
                    const Project project = projectWithExtras(disc, shape.titles, shape.chapters, shape.sounds, shape.subtitles);
                    std::vector<DiscMenu> pages;
                    if (look.look) {
                        pages = MenuTemplates::build(*look.look, project, "Main Menu", style, "/nonexistent/look.png", true);
                    } else {
                        const std::vector<DiscMenu> mains = made(look, project, style);
                        std::vector<UUID> videos;
                        for (const MediaItem& item : project.media) videos.push_back(item.id);
                        pages = MenuTemplates::chapterMenus(project, mains.front(), videos, nullptr);
                    }
                    for (const DiscMenu& page : pages) {
                        if (page.chaptersOf == std::nullopt && page.name.rfind("Audio & Subtitles", 0) != 0) continue;
                        for (const std::string& fault : faults(page, project.designSize()))
                            ADD_FAILURE() << disc.name << ", " << look.name << ", "
                                          << (style == ButtonStyleChoice::text ? "text" : "pictures") << ", "
                                          << shape.titles << " titles of " << shape.chapters << " chapters, "
                                          << shape.sounds << " sounds, " << shape.subtitles << " subtitles, "
                                          << page.name << ": " << fault;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 4 * 8 * 5);
}

} // namespace
} // namespace tamber
