// What the pop-up menu of one title offers, row by row.
#include "bluray/PopUpMenu.h"

#include "bluray/BlurayNavigation.h"
#include "bluray/HDMV.h"
#include "model/FormatTime.h"

#include <algorithm>
#include <cmath>

namespace tamber::PopUpMenu {

namespace {

namespace gpr = BlurayAuthor::gpr;
using BlurayAuthor::subtitlesOff;

// Buttons to a row, and the most rows a pop-up normally has.
constexpr size_t rowLength = 4;
constexpr int mostRows = 13;

std::vector<Entry> topEntries(const Project& project, const MediaItem& item, int lastMenu) {
    std::vector<Entry> out;
    if (!project.menus.empty())
        out.push_back({"Menu",
                       {HDMV::popUpOff, HDMV::move(gpr::playMode, 0), HDMV::move(gpr::titlePlaying, 0),
                        HDMV::jumpObject(lastMenu)}});
    if (item.kind != MediaKind::video) return out;

    if (!item.soundTracks.empty()) {
        std::vector<std::string> names{Language::find(item.language).name};
        for (const SoundTrack& track : item.soundTracks)
            names.push_back(track.lang().name + (track.commentary ? " commentary" : ""));
        for (size_t n = 0; n < names.size(); ++n) {
            Entry entry{"Sound: " + names[n],
                        {HDMV::move(gpr::sound, std::int64_t(n) + 1), HDMV::setStream(HDMV::SoundGPR{gpr::sound})}};
            entry.commands.insert(entry.commands.end(), restoreSubtitles().begin(), restoreSubtitles().end());
            entry.commands.push_back(HDMV::popUpOff);
            out.push_back(std::move(entry));
        }
    }
    if (!item.subtitles.empty()) {
        out.push_back({"Subtitles Off",
                       {HDMV::move(gpr::subtitles, subtitlesOff), HDMV::move(gpr::subtitleState, subtitlesOff),
                        HDMV::setStream(0x8001), HDMV::popUpOff}});
        for (size_t k = 0; k < item.subtitles.size(); ++k) {
            const std::int64_t stream = std::int64_t(k) + 1;
            out.push_back({"Subtitles: " + item.subtitles[k].lang().name,
                           {HDMV::move(gpr::subtitles, stream), HDMV::move(gpr::subtitleState, stream),
                            HDMV::setStream(stream | 0xC000), HDMV::popUpOff}});
        }
    }
    return out;
}

// The chapter's own name, when it has one that says more than its number. Stored chapter times
// are in the file's time and the chapter times in the title's, so the trim is taken off first.
std::string chapterName(const MediaItem& item, double x, int m) {
    if (item.kind != MediaKind::video) return {};
    const double trimIn = item.trimIn();
    for (const Chapter& chapter : item.chapters) {
        if (!(std::abs(chapter.time - trimIn - x) <= 0.01)) continue;
        return chapter.name == "Chapter " + std::to_string(m + 1) ? std::string() : chapter.name;
    }
    return {};
}

std::vector<Entry> chapterEntries(const MediaItem& item, size_t most) {
    const std::vector<double> times = item.chapterTimes();
    if (times.size() < 2) return {};
    std::vector<Entry> out;
    for (size_t m = 0; m < std::min(times.size(), most); ++m) {
        const std::string name = chapterName(item, times[m], int(m));
        std::string label = std::to_string(m + 1) + "  ";
        if (!name.empty()) label += name + "  ";
        label += formatTime(times[m]);
        out.push_back({label, {HDMV::popUpOff, HDMV::linkMark(int(m))}});
    }
    return out;
}

void cut(Rows& into, const std::vector<Entry>& entries, size_t length) {
    for (size_t i = 0; i < entries.size(); i += length)
        into.emplace_back(entries.begin() + std::ptrdiff_t(i),
                          entries.begin() + std::ptrdiff_t(std::min(entries.size(), i + length)));
}

} // namespace

int Layout::rowsThatFit() const { return std::max(1, (height - bottom) / std::max(1, buttonHeight + gap)); }

const std::vector<Bytes>& restoreSubtitles() {
    static const std::vector<Bytes> commands{HDMV::ifEqual(gpr::subtitleState, subtitlesOff), HDMV::setStream(0x8001),
                                             HDMV::ifNotEqual(gpr::subtitleState, subtitlesOff),
                                             HDMV::setStream(HDMV::SubtitleGPR{gpr::subtitleState})};
    return commands;
}

std::optional<Rows> rows(const Project& project, int title, int lastMenu, const Layout& layout) {
    if (title < 0 || size_t(title) >= project.media.size()) return std::nullopt;
    const MediaItem& item = project.media[size_t(title)];
    const std::vector<Entry> top = topEntries(project, item, lastMenu);

    // Many sound and subtitle tracks would push rows of four off the top of the plane: then the
    // top entries share out the rows that fit, more to a row.
    const size_t fit = size_t(layout.rowsThatFit());
    const size_t perRow = std::max(rowLength, (top.size() + fit - 1) / fit);
    const size_t topRows = (top.size() + perRow - 1) / perRow;
    const size_t most = std::min(size_t(mostRows), fit);
    const size_t chapterRows = topRows < most ? most - topRows : 0;

    Rows out;
    cut(out, chapterEntries(item, chapterRows * rowLength), rowLength);
    cut(out, top, perRow);
    if (out.empty()) return std::nullopt;
    return out;
}

} // namespace tamber::PopUpMenu
