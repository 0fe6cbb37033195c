// Writes the Blu-ray bench's project: one title from the clip, a chapter every 10 s, pop-up menu
// on, no menus. Usage: bluray_bench CLIP PROJECT.tamber
#include "media/MediaProbe.h"
#include "model/ProjectFile.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bluray_bench CLIP PROJECT.tamber\n");
        return 2;
    }
    using namespace tamber;
    Project p = Project::newProject("Bench", DiscFormat::bluray, TVStandard::pal, true);
    p.discSize = DiscSize::bd25;
    p.popUpMenu = true;
    MediaItem item;
    item.name = "Title";
    item.path = argv[1];
    const auto info = MediaProbe::info(argv[1]);
    if (!info) {
        std::fprintf(stderr, "cannot probe %s\n", argv[1]);
        return 1;
    }
    item.info = *info;
    for (double t = 10; t < info->duration; t += 10) item.chapters.push_back({UUID::random(), t, ""});
    p.media.push_back(item);
    p.firstPlay = PlayTarget::media(item.id);
    ProjectFile::write(p, argv[2]);
    return 0;
}
