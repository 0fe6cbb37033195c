// Writes the rebuild bench's projects. Usage:
//   rebuild_bench dvd PROJECT.tamber MENUS CLIP...  a DVD with a title per clip (a chapter halfway)
//       and MENUS menus with text buttons: the main-menu pages that list the titles, and more sets
//       of such pages until there are MENUS
//   rebuild_bench chapters PROJECT.tamber MENUS CLIP...  the same with chapter menus (a picture of
//       every chapter) after the main-menu pages
//   rebuild_bench bluray PROJECT.tamber CLIP        a Blu-ray of one title, a chapter every minute,
//       pop-up menu on
#include "layout/MenuLayout.h"
#include "layout/TemplateRules.h"
#include "media/MediaProbe.h"
#include "model/ProjectFile.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tamber;

namespace {

std::optional<MediaItem> title(const std::string& clip, int number) {
    const auto info = MediaProbe::info(clip);
    if (!info) return std::nullopt;
    MediaItem item;
    item.name = "Title " + std::to_string(number);
    item.path = clip;
    item.info = *info;
    return item;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const std::string kind = argc > 1 ? argv[1] : "";
    const bool chapters = kind == "chapters";
    if (!(((kind == "dvd" || chapters) && argc >= 5) || (kind == "bluray" && argc == 4))) {
        std::fprintf(stderr, "usage: rebuild_bench dvd|chapters PROJECT.tamber MENUS CLIP... | rebuild_bench bluray PROJECT.tamber CLIP\n");
        return 2;
    }
    const bool dvd = kind != "bluray";
    Project p = Project::newProject("Rebuild", dvd ? DiscFormat::dvd : DiscFormat::bluray, TVStandard::pal, !dvd);
    const int first = dvd ? 4 : 3;
    for (int i = first; i < argc; ++i) {
        auto item = title(argv[i], i - first + 1);
        if (!item) {
            std::fprintf(stderr, "cannot probe %s\n", argv[i]);
            return 1;
        }
        const double step = dvd ? item->info.duration / 2 : 60;
        for (double t = step; t < item->info.duration - 1; t += step) item->chapters.push_back({UUID::random(), t, ""});
        p.media.push_back(*item);
    }
    p.firstPlay = PlayTarget::media(p.media.front().id);
    if (dvd) {
        const std::size_t menus = std::size_t(std::atoi(argv[3]));
        // Whole sets of pages (a page links to the next), then one-page menus of the first eight
        // titles up to the count.
        Project firstEight = p;
        firstEight.media.resize(std::min<std::size_t>(8, p.media.size()));
        for (int set = 1; p.menus.size() < menus && (set == 1 || !chapters); ++set) {
            const bool whole = p.menus.size() + (p.media.size() + 7) / 8 <= menus;
            for (DiscMenu& page : MenuLayout::build(MenuTemplates::newMenu("Menu " + std::to_string(set)),
                                                    whole ? p : firstEight, ButtonStyleChoice::text, p.name))
                p.menus.push_back(std::move(page));
        }
        for (std::size_t i = 0; chapters && i < p.media.size() && p.menus.size() < menus; ++i)
            for (DiscMenu& page : MenuLayout::chapterMenus(p.media[i], p.menus.front(), p))
                if (p.menus.size() < menus) p.menus.push_back(std::move(page));
        p.firstPlay = PlayTarget::menu(p.menus.front().id);
    } else {
        p.discSize = DiscSize::bd25;
        p.popUpMenu = true;
    }
    ProjectFile::write(p, argv[2]);
    return 0;
}
