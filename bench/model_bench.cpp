// Generates a big project file, and times loading, saving, copying and comparing it, for
// bench/model.sh.
//   model_bench generate FILE   writes 500 titles (chapters, tracks) and 100 menus of 30 elements
//   model_bench measure FILE    prints best-of-N times in milliseconds as name=value lines
#include "model/ProjectFile.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace tamber;

namespace {

// Titles come first because the previews, button targets and playlist refer to them by id.
Project generated() {
    Project p = Project::newProject("Bench", DiscFormat::dvd, TVStandard::pal, false);
    std::vector<MediaItem> media;
    for (int i = 0; i < 500; ++i) {
        MediaItem item;
        item.name = "Title " + std::to_string(i);
        item.path = "/home/user/Videos/Bench/Assets/Media/clip-" + std::to_string(i) + ".mov";
        item.info = {"h264", 1920, 1080, 25, 600.5 + i, "aac, 48000 Hz, stereo", 1'000'000'000 + i, false, 1, "bt709", false};
        // Marks fall at 0.25, 60.25 and so on up to 420.25 s.
        for (int c = 0; c < 8; ++c) item.chapters.push_back(Chapter{UUID::random(), 60.0 * c + 0.25, "Chapter " + std::to_string(c)});
        SoundTrack commentary;
        commentary.language = "de";
        commentary.path = item.path + ".commentary.wav";
        commentary.commentary = true;
        item.soundTracks = {commentary, SoundTrack()};
        SubtitleTrack subs;
        subs.path = item.path + ".srt";
        subs.language = "fr";
        item.subtitles = {subs};
        item.inPoint = 1.5;
        media.push_back(std::move(item));
    }
    // The local list is empty of use after this move, so the menus below read ids from p.media.
    p.media = std::move(media);

    std::vector<DiscMenu> menus;
    for (int m = 0; m < 100; ++m) {
        DiscMenu menu;
        menu.name = "Menu " + std::to_string(m);
        std::vector<MenuElement> elements;
        std::vector<MenuButton> buttons;
        for (int e = 0; e < 30; ++e) {
            MenuElement element;
            element.name = "Element " + std::to_string(e);
            element.frame = {10.0 * e, 5.0 * e, 160, 90};
            // The kinds rotate, giving each menu 10 text elements with a shadow, 10 captioned
            // previews and 10 elements left at their default kind.
            if (e % 3 == 0) {
                TextStyle style;
                style.string = "Button " + std::to_string(e);
                element.kind = ElementKind::text(style);
                element.effects = LayerEffects();
                element.effects->dropShadow = LayerEffects::Shadow{{0, 0, 0, 1}, 0.75, FXBlend::multiply, 120, 4, 0, 6};
            } else if (e % 3 == 1) {
                element.kind = ElementKind::preview(p.media[size_t(e)].id, 2.5, true);
                TextStyle caption;
                caption.string = "Caption";
                element.caption = caption;
            }
            MenuButton button;
            // The id is taken here because the element is moved into its list a few lines below.
            button.elementIDs = {element.id};
            // Targets run on from menu to menu and wrap after the last title: menu 16, element 20
            // gives 500 % 500 = 0. The 3000 buttons reach each of the 500 titles 6 times.
            button.target = PlayTarget::media(p.media[size_t((m * 30 + e) % 500)].id);
            buttons.push_back(button);
            elements.push_back(std::move(element));
        }
        menu.elements = std::move(elements);
        menu.buttons = std::move(buttons);
        menus.push_back(std::move(menu));
    }
    p.menus = std::move(menus);
    Playlist all;
    for (const MediaItem& item : p.media) all.items.push_back(item.id);
    p.playlists = {all};
    return p;
}

// Keeps the fastest round, since interruptions by other work can only lengthen one. Whatever f
// does is timed, including destroying its locals.
template <class F>
double bestMilliseconds(int rounds, F f) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: model_bench generate|measure FILE\n";
        return 2;
    }
    std::string mode = argv[1], path = argv[2];
    if (mode == "generate") {
        ProjectFile::write(generated(), path);
        return 0;
    }

    Project project;
    // Reading the file is part of the load time. The project from the last round is the one that
    // all the later measurements use, so this must run first.
    double load = bestMilliseconds(5, [&] { project = Project::load(readAll(path)); });
    // Written beside the input, so the measured file stays as it was generated.
    double save = bestMilliseconds(5, [&] { ProjectFile::write(project, path + ".saved"); });

    // The editor's edit: copy the project, change one element of one menu, compare with the old.
    volatile bool differs = false; // keeps the comparisons from being optimised away
    // Lives outside the timed function, so each round assigns over the previous copy and does not
    // construct a new one.
    Project copy;
    double copying = bestMilliseconds(1000, [&] { copy = project; });
    // Each round starts again from the untouched project. In a generated file the element's x goes
    // from 100 to 101, so the two projects differ. The file needs at least 51 menus, with 11
    // elements in menu 50.
    double editCompare = bestMilliseconds(1000, [&] {
        Project edited = project;
        edited.menus[50].elements[10].frame.x += 1;
        differs = !(edited == project);
    });
    // Nothing is changed here, so the comparison finds no difference to stop at. Calling mut() on
    // the titles, the menus and every menu's elements asks for write access to all of them, where
    // the edit above touches one element. It gets 20 rounds against 1000 for the edit.
    double fullCompare = bestMilliseconds(20, [&] {
        Project deep = project;
        deep.media.mut();
        deep.menus.mut();
        for (DiscMenu& m : deep.menus.mut()) m.elements.mut();
        differs = !(deep == project);
    });
    std::cout << "load_ms=" << load << "\nsave_ms=" << save << "\ncopy_ms=" << copying
              << "\ncopy_edit_compare_ms=" << editCompare << "\nunshared_copy_compare_ms=" << fullCompare
              << "\nmedia=" << project.media.size() << "\nmenus=" << project.menus.size() << "\n";
    return 0;
}
