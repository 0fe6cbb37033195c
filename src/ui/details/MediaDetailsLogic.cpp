/*
 * Turns the stored facts of videos, slideshows, projects and playlists into the texts, choices and
 * clamped numbers their inspectors show. Nothing is remembered between calls but one constant
 * table, and the project is only read, except by retime, which writes a duration into it. Small
 * functions feed the longer texts: rateText supplies the rate in the HD names and notes,
 * effectiveHDPicture picks the sentence qualityNote ends on, and filmShare decides whether
 * filmHint speaks. An empty optional means there is nothing to say, as opposed to an empty text.
 */
#include "ui/details/MediaDetailsLogic.h"

#include "editor/ProjectCommands.h"
#include "model/FormatTime.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tamber::ui::MediaDetailsLogic {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The name as it stands inside frameRateNote's sentence. A value outside the three cases gives a
// null string, which adds nothing to the text.
QString standardName(TVStandard standard) {
    switch (standard.value) {
    case TVStandard::pal: return QStringLiteral("PAL");
    case TVStandard::ntsc: return QStringLiteral("NTSC");
    case TVStandard::film: return QStringLiteral("Film");
    }
    return {};
}

} // namespace

QString sizeText(const MediaInfo& info) {
    QString text = QStringLiteral("%1 × %2").arg(info.width).arg(info.height);
    if (info.pixelAspect != 1) text += QString::asprintf(" (PAR %.3f)", info.pixelAspect);
    return text;
}

QString frameRateText(const MediaInfo& info) {
    QString text = QString::asprintf("%.3f", info.fps) + QStringLiteral(" fps");
    if (info.interlaced) text += QStringLiteral(" interlaced");
    return text;
}

QString durationText(const MediaInfo& info) {
    const double rate = std::isfinite(info.fps) && info.fps > 0 ? info.fps : 0;
    return q(formatTime(info.duration, rate));
}

double discRate(TVStandard standard) { return standard.fps(); }

std::optional<QString> frameRateNote(const MediaInfo& info, const Project& project) {
    const double disc = discRate(project.standard);
    // Written as "not greater" so that a NaN rate, which fails every comparison, gives no note.
    // The tolerance lets 23.976 pass as 24000/1001, but a true 24 fps file on a film disc is 0.024
    // away and gets the note.
    if (!(std::fabs(info.fps - disc) > 0.02)) return std::nullopt;
    return QString::asprintf("This is %.2f fps; the disc is ", info.fps) + standardName(project.standard) +
           QString::asprintf(" %.2f fps, so its frame rate is converted.", disc);
}

std::optional<QString> scalingNote(const MediaInfo& info, const Project& project) {
    if (project.format.isBluray()) return std::nullopt;
    const FrameSize frame = project.format.frameSize(project.standard);
    // Only the width counts, and exactly twice is still allowed: against a frame 720 wide, a
    // 1440-wide video gets no note and a 1920-wide one does.
    if (!(info.width > 2 * frame.w)) return std::nullopt;
    return QString::asprintf("Scaled down to %lld × %lld for the disc.", (long long)frame.w, (long long)frame.h);
}

QString rateText(TVStandard standard) {
    return standard == TVStandard::pal ? QStringLiteral("50") : QStringLiteral("59.94");
}

HDPicture automaticHDPicture(const MediaInfo& info) {
    // The width plays no part: 1280 × 720 stays 720p, while 1440 × 1080 goes to 1080i.
    return info.height >= 1 && info.height <= 720 ? HDPicture::p720 : HDPicture::i1080;
}

HDPicture effectiveHDPicture(const MediaItem& item) {
    // A choice stored on the item wins; the automatic one is worked out afresh from the height
    // each time and is not written back.
    return item.hdPicture ? *item.hdPicture : automaticHDPicture(item.info);
}

QString hdPictureName(HDPicture picture, TVStandard standard) {
    return (picture == HDPicture::p720 ? QStringLiteral("720p") : QStringLiteral("1080i")) + rateText(standard);
}

// The order of the tests picks the sentence. A picture that can be copied is either kept by the
// plan or re-encoded for room; verdict.reason is read only when it cannot be copied and is not at
// double rate. The last two sentences are for double rate alone, where the item's HD picture
// explains what becomes of its frames, so the reason is left out there.
Quality qualityNote(const Verdict& verdict, const MediaItem& item, TVStandard standard) {
    if (verdict.video && verdict.copiedByPlan) {
        QString text = QStringLiteral("Original picture kept: already right for the disc, so it is copied, not re-encoded");
        // Added before the full stop, which is why the stop is put on in the return and not in the
        // first text.
        if (!verdict.audio) text += QStringLiteral(" (only the sound is converted)");
        return {true, text + QStringLiteral(".")};
    }
    if (verdict.video) return {false, QStringLiteral("Re-encoded so everything fits on the disc.")};
    if (!verdict.doubleRate) return {false, QStringLiteral("Re-encoded for the disc: ") + verdict.reason + QStringLiteral(".")};
    const QString rate = rateText(standard);
    if (effectiveHDPicture(item) == HDPicture::i1080)
        return {false, QStringLiteral("Re-encoded as 1080i") + rate + QStringLiteral(": each of its ") + rate +
                           QStringLiteral(" frames a second becomes a field of its own, so its movement stays as smooth as it was.")};
    return {false, QStringLiteral("Re-encoded as 720p") + rate + QStringLiteral(": true progressive at its own ") + rate +
                       QStringLiteral(" frames a second.")};
}

QString hdPictureNote(HDPicture effective, TVStandard standard) {
    const QString rate = rateText(standard);
    if (effective == HDPicture::i1080)
        return QStringLiteral("1080i") + rate +
               QStringLiteral(" keeps the full 1080 lines, each frame becoming one field; the TV puts the fields back together.");
    return QStringLiteral("720p") + rate +
           QStringLiteral(" keeps every frame as a whole progressive picture, which Blu-ray players accept and scale to the TV.");
}

// The index is a position in project.media, looked for in each set in turn. With sets {0, 1} and
// {3}, index 3 is passed over in the first and found in the second, giving "In title set 2 of 2.";
// index 2 is in neither and falls through to no note.
std::optional<QString> titleSetNote(const Project& project, int index) {
    const auto sets = project.titleSets();
    if (sets.size() <= 1) return std::nullopt;
    for (size_t s = 0; s < sets.size(); ++s) {
        if (std::find(sets[s].begin(), sets[s].end(), index) == sets[s].end()) continue;
        // The casts make the arguments match %lld on every platform, since size_t has no fixed
        // width. Sets are counted from 1 in the text.
        return QString::asprintf("In title set %lld of %lld. ", (long long)(s + 1), (long long)sets.size()) +
               QStringLiteral("Titles with their own picture shape or sound go in a title set of their own; the menus stay in the first.");
    }
    return std::nullopt;
}

double clampOffset(double seconds) { return std::clamp(seconds, -600.0, 600.0); }

double clampSlideLength(double seconds) { return std::clamp(seconds, 1.0, 60.0); }

const std::vector<Speed>& speeds() {
    // Each factor is the named copy's frame rate divided by this video's: 23.976 / 25 = 0.95904,
    // and 25 / 23.976 = 1.04271. The neutral factor has to stay first, because nearestSpeed starts
    // from position 0. The table is built at the first call and lives on, so the returned
    // reference stays valid.
    static const std::vector<Speed> table = {
        {1, "This video"},
        {0.95904, "a 23.976 fps copy (this is 25)"},
        {1.0427093760427095, "a 25 fps copy (this is 23.976)"},
        {0.999, "a 29.97 fps copy (this is 30)"},
        {1.001001001001001, "a 30 fps copy (this is 29.97)"},
    };
    return table;
}

int nearestSpeed(double speed) {
    const auto& table = speeds();
    int best = 0;
    for (int k = 1; k < int(table.size()); ++k)
        if (std::fabs(table[k].factor - speed) < std::fabs(table[best].factor - speed)) best = k;
    return best;
}

QString percentText(double value) {
    // A NaN or infinity becomes 0 first, because converting one to an integer is undefined. 0.125
    // gives 12.5 and so "13%".
    const double shown = std::isfinite(value) ? std::round(value * 100) : 0;
    return QString::number((long long)shown) + QStringLiteral("%");
}

void retime(Project& project, int index) {
    if (index < 0 || index >= int(project.media.size())) return;
    MediaItem& item = project.media[size_t(index)];
    // The duration is a computed copy, so a change to the slideshow's settings does not reach it
    // until this is called again. An item without a slideshow gets 0 whatever it held before, so
    // calling this for a video wipes its length.
    item.info.duration = item.slideshow ? item.slideshow->duration() : 0;
}

// A 5 s slide allows a transition of up to 2.5 s; from 8 s upward the top stays at 4 s.
double transitionTop(double slideLength) { return std::min(0.5 * slideLength, 4.0); }

QString zoomText(double zoom) {
    // Cut and not rounded, unlike percentText: 1.257 reads "25%". A zoom that is not finite reads
    // "0%".
    const double percent = std::isfinite(zoom) ? std::trunc((zoom - 1) * 100) : 0;
    return QString::number((long long)percent) + QStringLiteral("%");
}

// Weighted by running time, not by the number of videos: a 90-minute film beside a 30-minute clip
// at 25 fps gives 0.75.
double filmShare(const Project& project) {
    double film = 0, all = 0;
    for (const MediaItem& item : project.media) {
        if (item.kind != MediaKind::video) continue;
        const double length = item.duration();
        all += length;
        // The tolerance takes in both 23.976 and 24000/1001 but leaves out 24 fps, which is 0.024
        // away.
        if (std::fabs(item.info.fps - 23.976) < 0.01) film += length;
    }
    // Without videos, or with none of any length, the total is 0 and must not be divided by.
    return all > 0 ? film / all : 0;
}

std::int64_t sliderRate(double value) {
    if (!std::isfinite(value)) return 0;
    // Dividing before the cut is what makes the steps: 4,567,890 becomes 45.6789, then 45, then
    // 4,500,000.
    return std::int64_t(std::trunc(value / 100'000)) * 100'000;
}

std::optional<std::pair<std::int64_t, std::int64_t>> rateRange(const Project& project) {
    return ProjectCommands::videoRateRange(project);
}

QString connectionsText(int problems) {
    if (problems == 0) return QStringLiteral("Every link goes somewhere");
    return QString::number(problems) + (problems == 1 ? QStringLiteral(" link") : QStringLiteral(" links")) +
           QStringLiteral(" to look at");
}

QString mediaText(const Project& project) {
    return QString::number(project.media.size()) + QStringLiteral(" items, ") + q(formatTime(project.totalDuration()));
}

QString menusText(const Project& project) {
    QString text = QString::number(project.menus.size());
    const auto lists = project.playlists.size();
    if (lists > 0)
        text += QStringLiteral(" · ") + QString::number(lists) +
                (lists == 1 ? QStringLiteral(" playlist") : QStringLiteral(" playlists"));
    return text;
}

// Smallest first within each format. HD DVD shares the DVD sizes, and BD-50 stands under both
// Blu-ray kinds. A format outside the cases gives an empty list.
QVector<std::pair<DiscSize, QString>> discSizes(DiscFormat format) {
    switch (format.value) {
    case DiscFormat::vcd:
        return {{DiscSize::cd74, QStringLiteral("CD 650 MB (74 min)")}, {DiscSize::cd80, QStringLiteral("CD 700 MB (80 min)")}};
    case DiscFormat::dvd:
    case DiscFormat::hdDVD:
        return {{DiscSize::dvd5, QStringLiteral("DVD-5 (4.7 GB)")}, {DiscSize::dvd9, QStringLiteral("DVD-9 (8.5 GB)")}};
    case DiscFormat::bluray: return {{DiscSize::bd25, QStringLiteral("BD-25")}, {DiscSize::bd50, QStringLiteral("BD-50")}};
    case DiscFormat::uhdBluray:
        return {{DiscSize::bd50, QStringLiteral("BD-50")}, {DiscSize::bd66, QStringLiteral("BD-66")},
                {DiscSize::bd100, QStringLiteral("BD-100")}};
    }
    return {};
}

std::optional<QString> pictureNote(const Project& project) {
    if (project.format != DiscFormat::hdDVD && project.format != DiscFormat::bluray) return std::nullopt;
    // Film is answered first because the rates below know only PAL and the rest, and would call it
    // 29.97.
    if (project.standard == TVStandard::film) return QStringLiteral("1080p at 23.976 frames a second, as films are made.");
    const bool pal = project.standard == TVStandard::pal;
    // Here r is the frame rate and f the field rate, twice as high; both sentences below are put
    // together from the two.
    const QString r = pal ? QStringLiteral("25") : QStringLiteral("29.97");
    const QString f = pal ? QStringLiteral("50") : QStringLiteral("59.94");
    // The stored flag counts only where the standard offers the choice for this format, so a flag
    // left on elsewhere does not bring up the 1080p text.
    const bool progressive = project.hdProgressive && project.standard.hasProgressiveChoice(project.format);
    if (progressive)
        return QStringLiteral("1080p") + r +
               QStringLiteral(" is outside the Blu-ray standard, but nearly every Blu-ray player and TV plays it, and ") + r +
               QStringLiteral("p videos can be copied onto the disc without re-encoding. Choose 1080i") + f +
               QStringLiteral(" for a disc strictly in the standard. ") + f +
               QStringLiteral("p video keeps every frame, as 1080i fields or as 720p (chosen for each video).");
    return QStringLiteral("1080i") + f + QStringLiteral(": ") + r +
           QStringLiteral("p video goes on as whole frames sent as two fields (PsF), the form Blu-ray players take at this rate; ") + f +
           QStringLiteral("p video keeps every frame, as 1080i fields or as 720p (chosen for each video).");
}

std::optional<QString> filmHint(const Project& project) {
    // The media are walked last, once the format and standard allow a hint. Exactly half is not
    // enough, and a project without videos has a share of 0, so neither gives the hint.
    if (!project.format.isBluray() || project.standard == TVStandard::film || !(filmShare(project) > 0.5))
        return std::nullopt;
    return QStringLiteral("Most of your videos are 23.976 fps. Choose 1080p23.976 · Film to keep their motion smooth, with nothing converted.");
}

// Finds the places by comparing each stored target with one made from the playlist's id. The
// playlist itself is not left out of the last loop, so one that plays itself again is listed as
// "after" its own name.
QStringList playedFrom(const UUID& playlist, const Project& project) {
    const PlayTarget target = PlayTarget::playlist(playlist);
    QStringList places;
    if (project.firstPlay == target) places << QStringLiteral("First Play");
    std::set<std::string> menus; // sorted by their bytes, as a set keeps them
    for (const DiscMenu& menu : project.menus) {
        for (const MenuButton& button : menu.buttons)
            if (button.target == target) menus.insert(menu.name);
        // A time-out of 0 waits for ever, so its stored target is not a way in. A menu that leads
        // here by a button and by its time-out gives two entries, as the suffix makes them differ.
        if (menu.timeout > 0 && menu.timeoutTarget == target) menus.insert(menu.name + " (time-out)");
    }
    for (const std::string& name : menus) places << q(name);
    for (const MediaItem& item : project.media)
        if (item.endAction == target) places << QStringLiteral("after ") + q(item.name);
    for (const Playlist& other : project.playlists)
        if (other.endAction == target) places << QStringLiteral("after ") + q(other.name);
    return places;
}

} // namespace tamber::ui::MediaDetailsLogic
