#include "pipeline/BuildProblems.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "bluray/BlurayAuthor.h"
#include "pipeline/BitratePlan.h"
#include "pipeline/DiscKinds.h"
#include "photoshop/PSDReader.h"
#include "platform/FontResolver.h"
#include "encode/EncoderTarget.h"
#include "platform/Locked.h"
#include "model/Checked.h"
#include "model/Numbers.h"
#include "model/FileCheck.h"
#include "render/ButtonSpacing.h"
#include "render/MenuRenderer.h"

namespace tamber {

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t blurayHighlightBytes = 16'777'216;
constexpr double shortestChapterMenuItem = 300;
constexpr double shortestVideoCDTrack = 4;  // seconds
// Notes of one rule about one menu shown one by one; the rest are counted in one more line.
constexpr size_t mostAlike = 10;
// The same for the notes about all menus together (thousands of menus would each add theirs).
constexpr size_t mostOfAllMenus = 50;

// 4812 as "4,812", as the list reads in every language the program speaks.
std::string grouped(size_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string q(const std::string& text) { return "\"" + text + "\""; }

// The last component of a stored path ("b" for "/a/b" and "/a/b/").
std::string fileNameOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return fs::path(path).filename().string();
}

std::string kindName(DiscFormat format) { return std::string(format.label()); }

// The rules in the order they run; each appends to the list.
class Checker {
public:
    explicit Checker(const Project& project)
        : project_(project), disc_(project.forDisc()), now_(FileCheck::uptime()) {}

    std::vector<CheckItem> run() {
        leftOut();
        if (project_.media.empty()) {
            error("There is no Media. Import at least one video or slideshow.");
        } else if (disc_.media.empty()) {
            error("Nothing plays any of the Media: make a button for a video, or set First Play to one.");
        }
        for (const MediaItem& item : disc_.media) mediaItem(item);
        for (const MediaItem& item : disc_.media) hdr(item);
        if (disc_.format == DiscFormat::vcd) videoCDLimits();
        for (const Playlist& playlist : disc_.playlists) this->playlist(playlist);
        titleLimits();
        fonts();
        if (disc_.format == DiscFormat::dvd)
            for (const MediaItem& item : disc_.media) dvdStreams(item);
        const size_t menusMark = items_.size();
        for (const DiscMenu& menu : disc_.menus) this->menu(menu);
        capAlike(menusMark, mostOfAllMenus);
        chapterTargets();
        closing();
        return std::move(items_);
    }

private:
    void add(bool isError, std::string text, std::optional<CheckItem::Fix> fix = std::nullopt) {
        CheckItem item;
        item.error = isError;
        item.text = std::move(text);
        item.fix = fix;
        items_.push_back(std::move(item));
    }
    void error(std::string text) { add(true, std::move(text)); }
    void warning(std::string text) { add(false, std::move(text)); }

    bool missing(const std::string& path) { return !FileCheck::shared().exists(path, now_); }
    // Only plain files are handed to ffprobe and ffmpeg: a pipe or a device would make them wait
    // for ever. A path that cannot be asked about is left to the missing-file rule.
    static bool readable(const std::string& path) {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        return ec || fs::is_regular_file(status);
    }
    void unreadable(const MediaItem& item, const std::string& path) {
        error(q(item.name) + ": " + fileNameOf(path) + " is not a file Tamber can read.");
    }
    // A Photoshop picture in a mode we cannot decode would otherwise go on the disc black.
    void undecodedMode(const std::string& start, const std::string& path) {
        if (const auto mode = PSDReader::unreadableColourMode(path))
            error(start + fileNameOf(path) + " uses a colour mode this version cannot read (" + *mode +
                  "). Save it as RGB in Photoshop.");
    }
    // Menu files are looked up afresh, never from the short-lived table.
    static bool missingNow(const std::string& path) {
        std::error_code ec;
        return path.empty() || !fs::exists(path, ec);
    }

    void leftOut() {
        const std::vector<MediaItem> unused = project_.unusedMedia();
        if (unused.empty()) return;
        std::string names;
        for (size_t i = 0; i < unused.size() && i < 5; ++i) names += (i ? ", " : "") + q(unused[i].name);
        if (unused.size() > 5) names += " and " + std::to_string(unused.size() - 5) + " more";
        warning("Not on the disc, as no menu, playlist or End Action plays " +
                std::string(unused.size() == 1 ? "it" : "them") + ": " + names + ".");
    }

    void mediaItem(const MediaItem& item) {
        const size_t mark = items_.size();
        if (item.kind == MediaKind::video) {
            videoFiles(item);
        } else {
            slideshowFiles(item);
        }
        const DiscKind* kind = discKind(disc_.format);
        const size_t most = kind ? kind->mostChapters : 99;
        if (item.chapterTimes().size() >= most) error(q(item.name) + " has more chapters than the disc allows.");
        if (item.kind == MediaKind::video) frameRate(item);
        for (size_t i = mark; i < items_.size(); ++i)
            if (!items_[i].fix) items_[i].fix = CheckItem::Fix::media(item.id);
    }

    void videoFiles(const MediaItem& item) {
        if (missing(item.path)) {
            error(q(item.name) + ": the file is missing (" + item.path + ").");
        } else if (!readable(item.path)) {
            unreadable(item, item.path);
        } else if (!(item.info.duration > 0) || !std::isfinite(item.info.duration)) {
            error(q(item.name) +
                  ": its length could not be read, so it cannot be put on a disc. Import the file again, or convert it "
                  "first.");
        } else if (item.info.duration > longestDiscSeconds) {
            error(q(item.name) + ": its stored length is longer than any disc can hold. Import the file again.");
        }
        for (const SoundTrack& track : item.soundTracks) {
            if (!track.path) continue;
            if (missing(*track.path)) error(q(item.name) + ": sound track " + fileNameOf(*track.path) + " is missing.");
            else if (!readable(*track.path)) unreadable(item, *track.path);
        }
        for (const SubtitleTrack& track : item.subtitles) {
            if (missing(track.path)) error(q(item.name) + ": subtitle file " + fileNameOf(track.path) + " is missing.");
            else if (!readable(track.path)) unreadable(item, track.path);
        }
    }

    void slideshowFiles(const MediaItem& item) {
        const std::optional<Slideshow>& show = item.slideshow;
        if (show && show->music && missing(*show->music))
            warning(q(item.name) + ": its music " + fileNameOf(*show->music) + " is missing, so the slideshow is silent.");
        if (!show || show->slides.empty()) {
            error(q(item.name) + " has no slides.");
            return;
        }
        for (const Slide& slide : show->slides) {
            if (missing(slide.path)) error(q(item.name) + ": picture " + fileNameOf(slide.path) + " is missing.");
            else if (!readable(slide.path)) unreadable(item, slide.path);
            else undecodedMode(q(item.name) + ": picture ", slide.path);
        }
        const double length = item.duration();
        if (!std::isfinite(length) || length > longestDiscSeconds)
            error(q(item.name) + ": its slides last longer than any disc can hold. Shorten them.");
    }

    void frameRate(const MediaItem& item) {
        const double fps = item.info.fps;
        const double rate = disc_.standard.fps();
        if (!(fps > 0) || !(std::fabs(fps - rate) > 0.05)) return;
        if (Encoder::doubleRate(item, disc_)) {
            const int height = item.info.height;
            const bool fields = item.hdPicture ? *item.hdPicture == HDPicture::i1080 : (height == 0 || height > 720);
            if (fields) return;
        }
        static constexpr const char* standards[] = {"PAL", "NTSC", "Film"};
        warning(q(item.name) + " is " + fixed(fps, 2) + " fps and will be converted to " +
                standards[disc_.standard.value] + " " + fixed(rate, 2) + " fps.");
    }

    void hdr(const MediaItem& item) {
        if (item.kind != MediaKind::video || item.info.hdr != true || disc_.format == DiscFormat::uhdBluray) return;
        add(false, q(item.name) + " is HDR video; it is converted to standard range for the disc, so it may look a little "
                                  "different.",
            CheckItem::Fix::media(item.id));
    }

    void videoCDLimits() {
        size_t chapters = 0;
        for (const MediaItem& item : disc_.media) chapters += item.chapterTimes().size();
        if (chapters > 500)
            error("A Video CD can hold 500 chapters in all (counting each video's start); this Project has " +
                  std::to_string(chapters) + ".");
        const size_t count = disc_.media.size();
        if (count >= 99) {
            error("A Video CD can hold 98 video tracks; this Project has " + std::to_string(count) + ".");
        } else if (count > 32) {
            error("A Video CD made by Tamber can hold 32 videos; this Project has " + std::to_string(count) +
                  ". Join some, or make two discs.");
        }
        // cdrdao refuses a track under four seconds, and the burn would then blame the blank disc.
        for (const MediaItem& item : disc_.media)
            if (item.duration() > 0 && item.duration() < shortestVideoCDTrack)
                add(true,
                    q(item.name) + " lasts " + fixed(item.duration(), 1) +
                        " s; a Video CD track must last at least 4 seconds to be burned. Lengthen it or leave it out.",
                    CheckItem::Fix::media(item.id));
        if (disc_.menus.size() > 31)
            error("A Video CD made by Tamber can hold 31 menu pages; this Project has " +
                  std::to_string(disc_.menus.size()) + ".");
    }

    void playlist(const Playlist& playlist) {
        if (disc_.items(playlist).empty()) {
            warning("Playlist " + q(playlist.name) + " is empty.");
        } else if (disc_.format == DiscFormat::dvd && disc_.menus.empty()) {
            warning("Playlist " + q(playlist.name) +
                    " is left out: a DVD plays playlists from its menus, and this one has none.");
        }
    }

    void titleLimits() {
        const size_t count = disc_.media.size();
        if (disc_.format == DiscFormat::dvd && count > 99)
            error("A DVD can hold 99 titles; this Project has " + std::to_string(count) + ".");
        if (disc_.format.isBluray() && count > size_t(BlurayAuthor::mostTitles)) error(BlurayAuthor::tooManyTitles(count));
    }

    void fonts() {
        std::map<std::string, std::string> places; // font name -> where it is first used, sorted by name
        for (const DiscMenu& menu : disc_.menus)
            for (const MenuElement& element : menu.elements)
                if (const TextStyle* style = element.kind.textStyle()) places.try_emplace(style->font, "menu " + q(menu.name));
        if (disc_.photoshop)
            for (const PhotoshopFile& file : *disc_.photoshop)
                for (const PhotoshopLayer& layer : file.layers)
                    if (const TextStyle* style = layer.kind.textStyle()) places.try_emplace(style->font, q(file.name));
        for (const auto& [font, place] : places)
            if (!FontResolver::isInstalled(font))
                warning("Font " + q(font) + " (in " + place +
                        ") is not on this computer, so its words are drawn in the system font. Install it with your "
                        "font manager.");
    }

    void dvdStreams(const MediaItem& item) {
        if (item.kind != MediaKind::video) return;
        const size_t extra = item.soundTracks.size();
        const std::string tracks = std::to_string(extra + 1);
        if (extra >= 8) {
            error(q(item.name) + " has " + tracks + " sound tracks; a DVD can carry 8. Remove some in the Inspector.");
        } else if (extra > 3 && disc_.forTitle(item).audio == AudioChoice::lpcm) {
            error(q(item.name) + " has " + tracks +
                  " sound tracks in uncompressed (LPCM) sound; a DVD has room for 4. Choose Dolby Digital sound in the "
                  "Project settings, or remove some.");
        }
        if (item.subtitles.size() > 32)
            error(q(item.name) + " has " + std::to_string(item.subtitles.size()) +
                  " subtitle tracks; a DVD can carry 32.");
    }

    void menu(const DiscMenu& menu) {
        // A negative time-out means none as much as 0 does: either way viewers are stuck.
        if (menu.buttons.empty() && !(menu.timeout > 0))
            warning("Menu " + q(menu.name) + " has no buttons and no timeout: viewers cannot leave it.");
        // Too many buttons refuse the build by themselves; comparing thousands of them pair by
        // pair, or drawing their highlights, would only cost time and memory.
        if (tooManyButtons(menu)) {
            menuFiles(menu);
            return;
        }
        highlightSize(menu);
        size_t mark = items_.size();
        for (const MenuButton& button : menu.buttons) this->button(menu, button);
        capAlike(mark);
        mark = items_.size();
        spacing(menu);
        capAlike(mark);
        mark = items_.size();
        safeArea(menu);
        capAlike(mark);
        menuFiles(menu);
    }

    // The notes added since `mark`, when there are more than a reader takes in, as the first few
    // and one line counting the rest (an error when any of the rest is one).
    void capAlike(size_t mark, size_t most = mostAlike) {
        if (items_.size() - mark <= most + 1) return;
        const auto rest = items_.begin() + std::ptrdiff_t(mark + most);
        const bool anyError = std::any_of(rest, items_.end(), [](const CheckItem& item) { return item.error; });
        const size_t more = size_t(items_.end() - rest);
        items_.erase(rest, items_.end());
        add(anyError, "\u2026 and " + grouped(more) + " more.");
    }

    bool tooManyButtons(const DiscMenu& menu) {
        const int most = disc_.maxButtons();
        if (menu.buttons.size() <= size_t(most)) return false;
        const bool wideDVD = disc_.format == DiscFormat::dvd && disc_.aspect == AspectRatio::wide;
        error("Menu " + q(menu.name) + " has " + std::to_string(menu.buttons.size()) + " buttons; the most a " +
              kindName(disc_.format) + " menu can have is " + std::to_string(most) +
              (wideDVD ? " (16:9 menus need a second highlight for 4:3 TVs, which halves the 36)." : "."));
        return true;
    }

    void highlightSize(const DiscMenu& menu) {
        const DiscKind* kind = discKind(disc_.format);
        if (!kind || !kind->highlightBytes) return;
        const std::int64_t bytes = kind->highlightBytes(menu, disc_);
        if (bytes > blurayHighlightBytes)
            error("Menu " + q(menu.name) + ": its button highlights are too big together (" +
                  fixed(double(bytes) / 1'048'576, 1) +
                  " MB; a Blu-ray player holds 16 MB of them). Make the largest buttons' highlights smaller, or use "
                  "fewer buttons.");
    }

    void button(const DiscMenu& menu, const MenuButton& button) {
        const std::string on = "Button " + q(button.name) + " on " + q(menu.name);
        const PlayTarget& target = button.target;
        if (target.is(PlayTarget::Kind::menu) && !disc_.menu(target.id))
            error(on + " goes to a menu that was deleted.");
        if ((target.is(PlayTarget::Kind::media) || target.is(PlayTarget::Kind::chapter)) && !disc_.mediaItem(target.id))
            error(on + " plays Media that was removed.");
        if (target.is(PlayTarget::Kind::playlist)) {
            const Playlist* list = disc_.playlist(target.id);
            if (!list) {
                error(on + " plays a playlist that was deleted.");
            } else if (disc_.items(*list).empty()) {
                warning(on + " plays " + list->name + ", which is empty.");
            }
        }
        if (target.is(PlayTarget::Kind::resume) && disc_.format == DiscFormat::vcd)
            warning(on + " is Resume, which a Video CD cannot do: it goes back to the menu.");
        if (menu.buttonFrame(button).isNull()) error(on + " has nothing in it.");
    }

    static bool intersects(const Rect& a, const Rect& b) {
        return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
    }

    void spacing(const DiscMenu& menu) {
        const Size design = disc_.designSize();
        const long gap = std::max(12L, std::lround(design.width / 45));
        for (const auto& [first, second] : ButtonSpacing::tooClose(menu, disc_)) {
            const Rect a = MenuRenderer::highlightRect(menu.buttonFrame(first), menu.highlight, design);
            const Rect b = MenuRenderer::highlightRect(menu.buttonFrame(second), menu.highlight, design);
            const std::string pair = "Buttons " + q(first.name) + " and " + q(second.name) + " on " + q(menu.name);
            if (intersects(a, b)) {
                warning(pair + " overlap; their highlights may show together.");
            } else {
                warning(pair + " are closer than " + std::to_string(gap) +
                        " pixels; their highlights may be hard to tell apart.");
            }
        }
    }

    void safeArea(const DiscMenu& menu) {
        const Size design = disc_.designSize();
        const Rect safe{0.05 * design.width, 0.05 * design.height, 0.9 * design.width, 0.9 * design.height};
        for (const MenuElement& element : menu.elements) {
            if (element.hidden) continue;
            if (!element.kind.isText() && !menu.button(element.id)) continue;
            Rect tested = element.frame;
            if (element.caption) {
                const Rect& f = element.frame;
                tested = tested.united(
                    Rect{f.minX(), f.maxY() + element.captionGap, f.absWidth(), element.caption->size * 1.35});
            }
            const bool inside = tested.minX() >= safe.minX() && tested.minY() >= safe.minY() &&
                                tested.maxX() <= safe.maxX() && tested.maxY() <= safe.maxY();
            if (!inside)
                warning(q(element.name) + " on " + q(menu.name) +
                        " is outside the action-safe area and may be cut off on some TVs.");
        }
    }

    void menuFiles(const DiscMenu& menu) {
        if (const auto* video = menu.background.asVideo(); video && missingNow(video->path))
            error("Menu " + q(menu.name) + ": its background video is missing.");
        if (menu.chaptersOf) {
            if (const MediaItem* item = disc_.mediaItem(menu.chaptersOf)) {
                if (item->chapterTimes().size() < 2) {
                    warning("Chapter menu " + q(menu.name) + ": " + q(item->name) +
                            " has no chapters now. Add chapters in the Timeline, or set its menu's Chapter menus to "
                            "None.");
                } else if (item->duration() < shortestChapterMenuItem) {
                    warning("Chapter menu " + q(menu.name) + ": " + q(item->name) +
                            " is under 5 minutes, too short for a chapter menu.");
                }
            } else {
                error("Chapter menu " + q(menu.name) + " shows a video that was removed.");
            }
        }
        if (const std::string* picture = menu.background.imagePath(); picture && missingNow(*picture))
            error("Menu " + q(menu.name) + ": its background picture is missing.");
        else if (picture)
            undecodedMode("Menu " + q(menu.name) + ": its background picture ", *picture);
        if (menu.music && missingNow(*menu.music))
            warning("Menu " + q(menu.name) + ": its music " + fileNameOf(*menu.music) + " is missing, so the menu is silent.");
    }

    void checkChapter(const PlayTarget& target, const std::string& what) {
        if (!target.is(PlayTarget::Kind::chapter) || target.number < 0) return;
        const MediaItem* item = disc_.mediaItem(target.id);
        if (!item) return;
        const size_t count = item->chapterTimes().size();
        if (size_t(target.number) < count) return;
        error(what + " plays chapter " + std::to_string(std::int64_t(target.number) + 1) + " of " + q(item->name) +
              ", which has only " + std::to_string(count) + ".");
    }

    void chapterTargets() {
        for (const DiscMenu& menu : disc_.menus) {
            const size_t mark = items_.size();
            for (const MenuButton& button : menu.buttons)
                checkChapter(button.target, "Button " + q(button.name) + " on " + q(menu.name));
            capAlike(mark);
            if (menu.timeout > 0) checkChapter(menu.timeoutTarget, "The timeout of " + q(menu.name));
        }
        for (const MediaItem& item : disc_.media) checkChapter(item.endAction, "The End Action of " + q(item.name));
        checkChapter(disc_.firstPlay, "First Play");
    }

    void closing() {
        if (disc_.menus.empty() && !disc_.media.empty())
            warning("There are no menus: the disc will play every item in order.");
        if (disc_.format == DiscFormat::vcd && !disc_.menus.empty())
            warning("Video CD menus are still pictures chosen with the remote's number keys (1, 2, 3\u2026); Tamber "
                    "draws each button's number beside it.");
        const auto plan = BitratePlan::current(disc_);
        if (!plan->fits) error(plan->summary);
        if (items_.empty()) warning("No problems found.");
    }

    const Project& project_;
    const Project disc_;
    const double now_;
    std::vector<CheckItem> items_;
};

struct Memo {
    Project project;
    double time = 0;
    std::vector<CheckItem> items;
};

Locked<std::optional<Memo>>& memo() {
    static Locked<std::optional<Memo>> last;
    return last;
}

constexpr double memoLife = 3;

} // namespace


std::vector<CheckItem> BuildProblems::problems(const Project& project) { return Checker(project).run(); }

std::vector<CheckItem> BuildProblems::currentProblems(const Project& project) {
    return currentProblems(project, FileCheck::uptime());
}

std::vector<CheckItem> BuildProblems::currentProblems(const Project& project, double now) {
    const std::optional<Memo> known = memo().get();
    if (known && known->project == project && now - known->time < memoLife) return known->items;
    std::vector<CheckItem> items = problems(project);
    memo().set(Memo{project, now, items});
    return items;
}

} // namespace tamber
