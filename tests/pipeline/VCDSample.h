#pragma once
// A small Video CD project on media generated here: two videos (the second with a chapter at
// 5 s), one menu with a button for the first video and one for the playlist of both, First Play
// the menu. Shared by the build tests and the command-line tests.
#include "media/MediaProbe.h"
#include "model/Numbers.h"
#include "model/Project.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tamber::test {

inline bool makeClip(const std::filesystem::path& file, double seconds) {
    const std::string d = shortest(seconds);
    return run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + d,
                "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + d, "-c:v", "libx264",
                "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest", file.string()})
               .status == 0;
}

inline std::optional<Project> vcdSample(const std::filesystem::path& folder, TVStandard standard,
                                        const std::string& name = "Trip", double secondLength = 7) {
    std::filesystem::create_directories(folder / "Assets");
    Project p = Project::newProject(name, DiscFormat::vcd, standard, false);
    p.media = CowList<MediaItem>();
    p.menus = CowList<DiscMenu>();
    p.playlists = CowList<Playlist>();
    MediaItem items[2];
    const double lengths[2] = {4, secondLength};  // 4 s: the shortest track a burner writes
    for (int i = 0; i < 2; ++i) {
        const auto file = folder / "Assets" / ("clip" + std::to_string(i + 1) + ".mp4");
        if (!makeClip(file, lengths[i])) return std::nullopt;
        const auto info = MediaProbe::info(file);
        if (!info) return std::nullopt;
        items[i].name = "Clip " + std::to_string(i + 1);
        items[i].path = file.string();
        items[i].info = *info;
    }
    items[1].chapters.push_back({UUID::random(), 5, "Five"});
    Playlist both;
    both.name = "Both";
    both.items = {items[0].id, items[1].id};
    p.media = {items[0], items[1]};
    p.playlists = {both};

    DiscMenu menu;
    menu.name = "Main";
    const PlayTarget targets[2] = {PlayTarget::media(items[0].id), PlayTarget::playlist(both.id)};
    for (int i = 0; i < 2; ++i) {
        MenuElement e;
        TextStyle style;
        style.string = i == 0 ? "First clip" : "Both clips";
        style.size = 40;
        e.kind = ElementKind::text(style);
        e.frame = {200, 200 + 80.0 * i, 400, 60};
        MenuButton b;
        b.elementIDs = {e.id};
        b.target = targets[i];
        menu.elements.push_back(e);
        menu.buttons.push_back(b);
    }
    p.menus = {menu};
    p.firstPlay = PlayTarget::menu(menu.id);
    return p;
}

} // namespace tamber::test
