#pragma once
// A small DVD made by dvdauthor from generated clips, the way a disc from elsewhere would come:
// one title set with a menu VOB and two titles, the first with three chapters. Made once per
// test program; tests copy it before changing anything.
#include "support/TestSupport.h"

#include <filesystem>
#include <optional>

namespace tamber::test {

// The disc folder (holding VIDEO_TS), or none when ffmpeg or dvdauthor is missing.
inline std::optional<std::filesystem::path> dvdauthorDisc() {
    static TempDir dir;
    static std::optional<std::filesystem::path> made = [&]() -> std::optional<std::filesystem::path> {
        if (!haveTool("ffmpeg") || !haveTool("dvdauthor")) return std::nullopt;
        auto clip = [&](const std::string& name, const std::string& seconds) {
            return run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=720x576:rate=25:duration=" + seconds, "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=48000:duration=" + seconds, "-target", "pal-dvd", "-aspect",
                        "16:9", "-b:v", "2000k", "-shortest", (dir / name).string()})
                       .status == 0;
        };
        if (!clip("a.mpg", "6") || !clip("b.mpg", "3") || !clip("menu.mpg", "1")) return std::nullopt;
        writeFile(dir / "disc.xml", "<dvdauthor dest=\"" + (dir / "Disc").string() + "\">\n"
                                    "  <vmgm><menus><video format=\"pal\" aspect=\"16:9\"/></menus></vmgm>\n"
                                    "  <titleset>\n"
                                    "    <menus><video format=\"pal\" aspect=\"16:9\"/>\n"
                                    "      <pgc entry=\"root\"><vob file=\"" + (dir / "menu.mpg").string() + "\"/>"
                                    "<post>jump title 1;</post></pgc></menus>\n"
                                    "    <titles><video format=\"pal\" aspect=\"16:9\"/>\n"
                                    "      <pgc><vob file=\"" + (dir / "a.mpg").string() + "\" chapters=\"0,0:02,0:04\"/></pgc>\n"
                                    "      <pgc><vob file=\"" + (dir / "b.mpg").string() + "\"/></pgc>\n"
                                    "    </titles>\n"
                                    "  </titleset>\n"
                                    "</dvdauthor>\n");
        if (run({"dvdauthor", "-x", (dir / "disc.xml").string()}).status != 0) return std::nullopt;
        return dir / "Disc";
    }();
    return made;
}

// A copy of the dvdauthor disc inside `into`, to change freely.
inline std::optional<std::filesystem::path> copyOfDVDAuthorDisc(const std::filesystem::path& into) {
    auto disc = dvdauthorDisc();
    if (!disc) return std::nullopt;
    const auto copy = into / "Disc";
    std::filesystem::copy(*disc, copy, std::filesystem::copy_options::recursive);
    return copy;
}

} // namespace tamber::test
