/*
 * Builds Video CD projects in memory, converts between bytes and hex text, and has ffmpeg encode
 * real streams. Projects start from vcdProject, which is emptied first; video and textMenu make
 * the items put into it, and workedExample combines all three. Media, menus and buttons are tied
 * together by ids, so an item must be made before anything that targets it. The media paths lead
 * nowhere, so a test that needs actual MPEG data gets it from encodeVCDStream.
 */
#include "VCDFixtures.h"

#include "support/TestSupport.h"

#include "model/Numbers.h"

#include <cstdio>
#include <sstream>

namespace tamber::test {

// Splits at white space, so any spacing works and an empty text gives no bytes. A token that does
// not start with a hex digit makes stoul throw.
Bytes hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(std::uint8_t(std::stoul(byte, nullptr, 16)));
    return out;
}

std::string hexOf(const Bytes& bytes, size_t from, size_t n) {
    std::string out;
    // Comparing i - from with n, and not i with from + n, keeps the default n of npos from
    // overflowing. A range past the end is cut short.
    for (size_t i = from; i < bytes.size() && i - from < n; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", bytes[i]);
        if (!out.empty()) out += ' ';
        out += b;
    }
    return out;
}

Project vcdProject(TVStandard standard) {
    Project p = Project::newProject("Test", DiscFormat::vcd, standard, false);
    // Whatever newProject puts in is cleared, so a test's list ids and tracks depend only on what
    // it adds.
    p.media = CowList<MediaItem>();
    p.menus = CowList<DiscMenu>();
    p.playlists = CowList<Playlist>();
    return p;
}

MediaItem video(const std::string& name, double seconds, std::vector<double> chapters) {
    MediaItem item;
    item.name = name;
    item.path = "/nowhere/" + name + ".mp4";
    item.info.duration = seconds;
    for (double t : chapters) item.chapters.push_back({UUID::random(), t, ""});
    return item;
}

DiscMenu textMenu(const std::string& name, const std::vector<PlayTarget>& targets) {
    DiscMenu menu;
    menu.name = name;
    // Each button sits 18 below the last, so the third one's frame starts at 40 + 2 * 18 = 76.
    double y = 40;
    for (size_t i = 0; i < targets.size(); ++i) {
        MenuElement e;
        TextStyle style;
        style.string = "Button " + std::to_string(i + 1);
        style.size = 16;
        e.kind = ElementKind::text(style);
        e.frame = {80, y, 120, 20};
        y += 18;
        MenuButton b;
        // The button finds its text through the element's id, so both must come from the same e.
        b.elementIDs = {e.id};
        b.target = targets[i];
        menu.elements.push_back(e);
        menu.buttons.push_back(b);
    }
    return menu;
}

Project workedExample() {
    Project p = vcdProject(TVStandard::pal);
    MediaItem v1 = video("One", 20), v2 = video("Two", 20), v3 = video("Three", 20);
    v1.endAction = PlayTarget::nextMedia();
    v2.endAction = PlayTarget::nextMedia();
    v3.endAction = PlayTarget::lastMenu();
    p.media = {v1, v2, v3};
    DiscMenu a = textMenu("A", {PlayTarget::media(v1.id), PlayTarget::media(v2.id), PlayTarget::media(v3.id)});
    DiscMenu b = textMenu("B", {PlayTarget::playAll()});
    p.menus = {a, b};
    p.firstPlay = PlayTarget::menu(a.id);
    return p;
}

bool encodeVCDStream(const std::filesystem::path& out, bool pal, double seconds) {
    // The duration is written once and used for picture and tone alike, so both streams end
    // together.
    std::string d = shortest(seconds);
    std::string video = pal ? "testsrc=s=352x288:r=25:d=" + d : "testsrc=s=352x240:r=30000/1001:d=" + d;
    return run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", video, "-f", "lavfi", "-i", "sine=d=" + d,
                "-target", pal ? "pal-vcd" : "ntsc-vcd", out.string()})
               .status == 0;
}

} // namespace tamber::test
