/*
 * Runs a fixed series of rules over a project and gathers what they find as one list of errors and
 * warnings. The rules look at a copy of the project as it goes on the disc; the original serves to
 * tell what was left out. Each rule appends to the same list, and some steps then work on its tail
 * from a remembered position, to attach the media item to blame or to fold a long run of notes
 * into a count, so the order of calls matters. The last list is kept briefly for callers that ask
 * again about an equal project.
 */
#include "pipeline/BuildProblems.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "pipeline/BitratePlan.h"
#include "pipeline/DiscKinds.h"
#include "photoshop/PSDReader.h"
#include "platform/FontResolver.h"
#include "platform/GlyphCoverage.h"
#include "encode/EncoderTarget.h"
#include "platform/Locked.h"
#include "model/Checked.h"
#include "model/Numbers.h"
#include "model/Words.h"
#include "model/FileCheck.h"
#include "model/PlainFile.h"
#include "model/ShownText.h"
#include "model/Utf8.h"
#include "render/ButtonSpacing.h"
#include "render/MenuRenderer.h"
#include "subtitles/SubtitlesCues.h"

namespace tamber {

namespace {

namespace fs = std::filesystem;

// 16 times 1,048,576 bytes, the 16 MB that highlightSize() names; a menu of exactly this size
// passes.
constexpr std::int64_t blurayHighlightBytes = 16'777'216;
// In seconds: the 5 minutes menuFiles() speaks of.
constexpr double shortestChapterMenuItem = 300;
// Larger than any subtitle file of a feature (a few hundred kilobytes); a larger one is left to
// the build's reader.
constexpr std::size_t largestSubtitleFile = 64'000'000;
// Notes of one rule about one menu shown one by one; the rest are counted in one more line.
constexpr size_t mostAlike = 10;
// The same for the notes about all menus together (thousands of menus would each add theirs).
constexpr size_t mostOfAllMenus = 50;
// Letters no font has, named in a note about one subtitle file; a film in a script the machine
// has no font for would otherwise list thousands.
constexpr size_t mostLettersNamed = 10;

// 4812 as "4,812", as the list reads in every language the program speaks.
std::string grouped(size_t n) {
    // Commas go in from the right, so the places still to come do not shift: "1234567" gets one at
    // 4, then one at 1, and becomes "1,234,567".
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

// The last component of a stored path ("b" for "/a/b" and "/a/b/").
std::string fileNameOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A path that ends in a slash has an empty filename(), which is why the slashes are taken off
    // first.
    return fs::path(path).filename().string();
}

std::string kindName(DiscFormat format) { return std::string(format.label()); }

// The rules in the order they run; each appends to the list.
class Checker {
public:
    // A format without a kind leaves kind_ null and rules_ default-made, so each use of kind_
    // tests it first. The time is read once, so that the look-ups of one run are all made for the
    // same moment.
    explicit Checker(const Project& project)
        : project_(project), disc_(project.forDisc()), kind_(discKind(disc_.format)), rules_(kind_ ? kind_->rules : DiscKind::Rules{}),
          now_(FileCheck::uptime()) {}

    std::vector<CheckItem> run() {
        leftOut();
        if (project_.media.empty()) {
            error("There is no Media. Import at least one video or slideshow.");
        } else if (disc_.media.empty()) {
            // The project has Media, but none of it is left in the disc's copy.
            error("Nothing plays any of the Media: make a button for a video, or set First Play to one.");
        }
        for (const MediaItem& item : disc_.media) mediaItem(item);
        for (const MediaItem& item : disc_.media) hdr(item);
        if (rules_.discLimits) kindProblems(rules_.discLimits(disc_));
        for (const Playlist& playlist : disc_.playlists) this->playlist(playlist);
        titleLimits();
        fonts();
        if (rules_.streamLimits)
            for (const MediaItem& item : disc_.media) kindProblems(rules_.streamLimits(item, disc_));
        // Taken before the first menu, so that the cap below covers the notes of all menus and of
        // texts() together. The notes about chapter targets are added after that cap and are not
        // counted in it.
        const size_t menusMark = items_.size();
        for (const DiscMenu& menu : disc_.menus) this->menu(menu);
        texts();
        capAlike(menusMark, mostOfAllMenus);
        chapterTargets();
        // Must stay last: it says that no problems were found only if the list is still empty.
        closing();
        // The list is moved out, so a Checker is good for one run.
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
    void warning(std::string text, std::optional<CheckItem::Fix> fix = std::nullopt) {
        add(false, std::move(text), fix);
    }
    void kindProblems(const std::vector<DiscKind::Rules::Problem>& problems) {
        for (const DiscKind::Rules::Problem& p : problems)
            add(p.error, p.text, p.media ? std::optional(CheckItem::Fix::media(*p.media)) : std::nullopt);
    }

    // Goes through the shared table with the run's own time, unlike missingNow(), which asks the
    // disk itself.
    bool missing(const std::string& path) { return !FileCheck::shared().exists(path, now_); }
    // Only plain files are handed to ffprobe and ffmpeg: a pipe or a device would make them wait
    // for ever. A path that cannot be asked about is left to the missing-file rule.
    static bool readable(const std::string& path) {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        return ec || fs::is_regular_file(status);
    }
    void unreadable(const MediaItem& item, const std::string& path) {
        error(quoted(item.name) + ": " + fileNameOf(path) + " is not a file Tamber can read.");
    }
    // A Photoshop picture in a mode we cannot decode would otherwise go on the disc black.
    // Each file is looked at once, however many menus or slides use it: thousands of menus on
    // one background would otherwise open it thousands of times.
    void undecodedMode(const std::string& start, const std::string& path) {
        // An entry without a value means the file was looked at and nothing was wrong with its
        // mode; try_emplace() tells that apart from a file not yet looked at.
        auto [known, isNew] = colourModes_.try_emplace(path);
        if (isNew) known->second = PSDReader::unreadableColourMode(path);
        if (const std::optional<std::string>& mode = known->second)
            error(start + fileNameOf(path) + " uses a colour mode this version cannot read (" + *mode +
                  "). Save it as RGB in Photoshop.");
    }
    // Menu files are looked up afresh, never from the short-lived table.
    bool missingNow(const std::string& path) {
        // No path at all counts as a missing file.
        if (path.empty()) return true;
        auto [known, isNew] = missingNow_.try_emplace(path);
        std::error_code ec;
        // Asked once for each path in a run. When the disk gives an error instead of an answer,
        // exists() returns false and the file counts as missing.
        if (isNew) known->second = !fs::exists(path, ec);
        return known->second;
    }

    // Asks the original project, not the disc's copy. At most five items are named: seven unused
    // ones give five names "and 2 more".
    void leftOut() {
        const std::vector<MediaItem> unused = project_.unusedMedia();
        if (unused.empty()) return;
        std::string names;
        for (size_t i = 0; i < unused.size() && i < 5; ++i) names += (i ? ", " : "") + quoted(unused[i].name);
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
        const size_t most = kind_ ? kind_->mostChapters : 99;
        if (item.chapterTimes().size() >= most) error(quoted(item.name) + " has more chapters than the disc allows.");
        if (item.kind == MediaKind::video) frameRate(item);
        // Whatever the rules above added for this item is given a link to it, so they need not
        // pass one themselves. Notes added before `mark` belong to others and are left alone.
        for (size_t i = mark; i < items_.size(); ++i)
            if (!items_[i].fix) items_[i].fix = CheckItem::Fix::media(item.id);
    }

    void videoFiles(const MediaItem& item) {
        // The main file gets one note at most, the first that applies: the stored length is judged
        // only when the file is there and can be read. Sound tracks and subtitles are looked at
        // whatever came of it.
        if (missing(item.path)) {
            error(quoted(item.name) + ": the file is missing (" + item.path + ").");
        } else if (!readable(item.path)) {
            unreadable(item, item.path);
        } else if (!(item.info.duration > 0) || !std::isfinite(item.info.duration)) {
            // Zero, negative, infinite and NaN lengths all end here; the test is written as "not
            // above 0" because a NaN fails every such comparison.
            error(quoted(item.name) +
                  ": its length could not be read, so it cannot be put on a disc. Import the file again, or convert it "
                  "first.");
        } else if (item.info.duration > longestDiscSeconds) {
            error(quoted(item.name) + ": its stored length is longer than any disc can hold. Import the file again.");
        }
        for (const SoundTrack& track : item.soundTracks) {
            // A track without a path names no file to look for.
            if (!track.path) continue;
            if (missing(*track.path)) error(quoted(item.name) + ": sound track " + fileNameOf(*track.path) + " is missing.");
            else if (!readable(*track.path)) unreadable(item, *track.path);
        }
        for (const SubtitleTrack& track : item.subtitles) {
            if (missing(track.path)) error(quoted(item.name) + ": subtitle file " + fileNameOf(track.path) + " is missing.");
            else if (!readable(track.path)) unreadable(item, track.path);
            else subtitleLines(item, track.path);
        }
    }

    // Only the lines' lengths are looked at, in one pass: no cue is read or drawn.
    void subtitleLines(const MediaItem& item, const std::string& path) {
        const PlainFile::Whole whole = PlainFile::read(path, largestSubtitleFile);
        if (whole.problem != PlainFile::Problem::none) return;  // the build's reader says why
        // Text that cannot be decoded is passed over in silence, like a file that could not be
        // read.
        const std::optional<std::string> text = Subtitles::decode(whole.bytes);
        if (!text) return;
        std::size_t longest = 0;
        for (std::size_t start = 0; start < text->size();) {
            std::size_t end = text->find('\n', start);
            if (end == std::string::npos) end = text->size();
            longest = std::max(longest, characterCount(std::string_view(*text).substr(start, end - start)));
            // Steps over the newline. After the last line this lies past the end of the text and
            // stops the loop, so a final newline does not count as one more line.
            start = end + 1;
        }
        // One note for the whole file, giving its longest line, however many lines are too long.
        if (longest > longestShownText)
            error(quoted(item.name) + ": subtitle file " + fileNameOf(path) + " has a line of " + grouped(longest) +
                  " characters; a subtitle can show at most " + grouped(longestShownText) + ".");
        // Hands on the text already decoded, so the file is read once for both rules.
        lettersWithoutFont(item, path, *text);
    }

    // Letters no installed font has are drawn as empty boxes, in the preview and on the disc.
    void lettersWithoutFont(const MediaItem& item, const std::string& path, std::string_view text) {
        const std::vector<char32_t> lacking = GlyphCoverage::lettersNoFontHas(text);
        if (lacking.empty()) return;
        std::string letters;
        // With 12 letters lacking, the first 10 are listed and an ellipsis follows, while the
        // sentence still gives the full count of 12.
        for (size_t i = 0; i < lacking.size() && i < mostLettersNamed; ++i) {
            if (i) letters += " ";
            appendUtf8(letters, lacking[i]);
        }
        if (lacking.size() > mostLettersNamed) letters += " \u2026";
        const bool one = lacking.size() == 1;
        warning(quoted(item.name) + ": subtitle file " + fileNameOf(path) + " has " +
                (one ? "a letter" : grouped(lacking.size()) + " letters") + " that no font on this computer has (" +
                letters + "), so " + (one ? "it is drawn as a box" : "they are drawn as boxes") +
                ". Install a font that has " + (one ? "it" : "them") + " with your font manager.");
    }

    void slideshowFiles(const MediaItem& item) {
        const std::optional<Slideshow>& show = item.slideshow;
        // Looked at before the slides, so that it is still told when the lack of slides ends this
        // method early. Only a warning, as the slideshow can be made without its music.
        if (show && show->music && missing(*show->music))
            warning(quoted(item.name) + ": its music " + fileNameOf(*show->music) + " is missing, so the slideshow is silent.");
        if (!show || show->slides.empty()) {
            error(quoted(item.name) + " has no slides.");
            // Without slides there are no pictures to look up and no length to judge.
            return;
        }
        for (const Slide& slide : show->slides) {
            if (missing(slide.path)) error(quoted(item.name) + ": picture " + fileNameOf(slide.path) + " is missing.");
            else if (!readable(slide.path)) unreadable(item, slide.path);
            else undecodedMode(quoted(item.name) + ": picture ", slide.path);
        }
        const double length = item.duration();
        // The test for a finite length is needed beside the limit, since a NaN is not greater than
        // anything and would pass.
        if (!std::isfinite(length) || length > longestDiscSeconds)
            error(quoted(item.name) + ": its slides last longer than any disc can hold. Shorten them.");
    }

    void frameRate(const MediaItem& item) {
        const double fps = item.info.fps;
        const double rate = disc_.standard.fps();
        // Rates within 0.05 of each other count as equal: 29.97 against 30 passes, 25 against 30
        // does not. An unknown rate, be it 0 or NaN, leaves here too, as there is nothing to
        // compare.
        if (!(fps > 0) || !(std::fabs(fps - rate) > 0.05)) return;
        if (Encoder::doubleRate(item, disc_)) {
            const int height = item.info.height;
            // A picture choice made by hand decides; without one the height does. A height of 1080
            // counts as fields and one of 720 does not, while an unknown height (0) is taken as
            // fields, so no note is given.
            const bool fields = item.hdPicture ? *item.hdPicture == HDPicture::i1080 : (height == 0 || height > 720);
            if (fields) return;
        }
        // Indexed by the standard's value, so the names must stay in the order of those values,
        // and a new standard needs a name here.
        static constexpr const char* standards[] = {"PAL", "NTSC", "Film"};
        warning(quoted(item.name) + " is " + fixed(fps, 2) + " fps and will be converted to " +
                standards[disc_.standard.value] + " " + fixed(rate, 2) + " fps.");
    }

    // Runs in a pass of its own after mediaItem(), so it gives the link to the item itself instead
    // of having it filled in.
    void hdr(const MediaItem& item) {
        if (item.kind != MediaKind::video || item.info.hdr != true || kindFacts(disc_).encoder.keepsHDR) return;
        warning(quoted(item.name) +
                    " is HDR video; it is converted to standard range for the disc, so it may look a little different.",
                CheckItem::Fix::media(item.id));
    }

    void playlist(const Playlist& playlist) {
        if (disc_.items(playlist).empty()) {
            warning("Playlist " + quoted(playlist.name) + " is empty.");
        } else if (!rules_.playlistWithoutMenus.empty() && disc_.menus.empty()) {
            // The kind's text is both the switch and the end of the sentence: empty means the
            // format has no such rule, and otherwise it follows straight on the name.
            warning("Playlist " + quoted(playlist.name) + rules_.playlistWithoutMenus);
        }
    }

    void titleLimits() {
        const size_t count = disc_.media.size();
        // A kind that sets mostTitles has to supply tooManyTitles as well, since it is called here
        // without a test.
        if (rules_.mostTitles && count > *rules_.mostTitles) error(rules_.tooManyTitles(count));
    }

    void fonts() {
        std::map<std::string, std::string> places; // font name -> where it is first used, sorted by name
        for (const DiscMenu& menu : disc_.menus)
            for (const MenuElement& element : menu.elements)
                if (const TextStyle* style = element.kind.textStyle()) places.try_emplace(style->font, "menu " + quoted(menu.name));
        // Layers come after the menus, and try_emplace() keeps the first place given, so a font
        // used in both is told by its menu.
        if (disc_.photoshop)
            for (const PhotoshopFile& file : *disc_.photoshop)
                for (const PhotoshopLayer& layer : file.layers)
                    if (const TextStyle* style = layer.kind.textStyle()) places.try_emplace(style->font, quoted(file.name));
        // One warning for each font, however many texts use it.
        for (const auto& [font, place] : places)
            if (!FontResolver::isInstalled(font))
                warning("Font " + quoted(font) + " (in " + place +
                        ") is not on this computer, so its words are drawn in the system font. Install it with your "
                        "font manager.");
    }

    // Texts longer than a screen can show, found before anything is drawn.
    void texts() {
        // Both kinds of text go through this one test; a text of exactly the longest length
        // passes.
        const auto tooLong = [&](const DiscMenu& menu, const std::string& what, const std::string& text) {
            const std::size_t length = characterCount(text);
            if (length <= longestShownText) return;
            error("Menu " + quoted(menu.name) + ": " + what + " has " + grouped(length) +
                  " characters; a menu can show at most " + grouped(longestShownText) + " in one text.");
        };
        const size_t mark = items_.size();
        for (const DiscMenu& menu : disc_.menus)
            for (const MenuElement& element : menu.elements) {
                if (const TextStyle* style = element.kind.textStyle())
                    tooLong(menu, "the text of " + quoted(element.name), style->string);
                // An element can have a text and a caption, and each is judged by itself.
                if (element.caption) tooLong(menu, "the caption of " + quoted(element.name), element.caption->string);
            }
        // The mark was taken before the first menu, so this is one cap for the texts of all menus,
        // not one for each. What it leaves is counted again under the wider cap in run().
        capAlike(mark);
    }

    void menu(const DiscMenu& menu) {
        // A negative time-out means none as much as 0 does: either way viewers are stuck.
        if (menu.buttons.empty() && !(menu.timeout > 0))
            warning("Menu " + quoted(menu.name) + " has no buttons and no timeout: viewers cannot leave it.");
        // Too many buttons refuse the build by themselves; comparing thousands of them pair by
        // pair, or drawing their highlights, would only cost time and memory.
        if (tooManyButtons(menu)) {
            // A missing background or music file has nothing to do with the number of buttons, so
            // it is still told.
            menuFiles(menu);
            return;
        }
        highlightSize(menu);
        // Each rule is capped from its own mark, so a flood of notes about buttons cannot crowd
        // out those about spacing or the safe area. The note on highlight size comes before the
        // first mark and is not folded in here.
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
        // One note over the limit is let through, as a line counting it would take just as much
        // room. With a limit of 10, 11 notes stay as they are, and 12 become the first 10 and "2
        // more".
        if (items_.size() - mark <= most + 1) return;
        const auto rest = items_.begin() + std::ptrdiff_t(mark + most);
        // This and the count are worked out before the erase, which removes the very notes they
        // look at and makes `rest` invalid. Without the check, an error among the folded notes
        // would be lost behind a warning.
        const bool anyError = std::any_of(rest, items_.end(), [](const CheckItem& item) { return item.error; });
        const size_t more = size_t(items_.end() - rest);
        items_.erase(rest, items_.end());
        add(anyError, "\u2026 and " + grouped(more) + " more.");
    }

    // Adds the error itself; the answer only tells menu() to pass over the rules that look at
    // every button.
    bool tooManyButtons(const DiscMenu& menu) {
        const int most = disc_.maxButtons();
        if (menu.buttons.size() <= size_t(most)) return false;
        // Advice from the kind, put in brackets after the limit when there is some.
        const std::string fewer = rules_.fewerButtons ? rules_.fewerButtons(disc_) : "";
        error("Menu " + quoted(menu.name) + " has " + std::to_string(menu.buttons.size()) + " buttons; the most a " +
              kindName(disc_.format) + " menu can have is " + std::to_string(most) +
              (fewer.empty() ? "." : " (" + fewer + ")."));
        return true;
    }

    void highlightSize(const DiscMenu& menu) {
        // A kind that cannot reckon its highlights' size has no limit to test.
        if (!kind_ || !kind_->highlightBytes) return;
        const std::int64_t bytes = kind_->highlightBytes(menu, disc_);
        if (bytes > blurayHighlightBytes)
            error("Menu " + quoted(menu.name) + ": its button highlights are too big together (" +
                  fixed(double(bytes) / 1'048'576, 1) +
                  " MB; a Blu-ray player holds 16 MB of them). Make the largest buttons' highlights smaller, or use "
                  "fewer buttons.");
    }

    void button(const DiscMenu& menu, const MenuButton& button) {
        const std::string on = "Button " + quoted(button.name) + " on " + quoted(menu.name);
        const PlayTarget& target = button.target;
        if (target.is(PlayTarget::Kind::menu) && !disc_.menu(target.id))
            error(on + " goes to a menu that was deleted.");
        // For a chapter only its item is looked up here; whether the chapter exists is left to
        // chapterTargets().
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
        // As with playlistWithoutMenus, an empty text means that the format has no such rule.
        if (target.is(PlayTarget::Kind::resume) && !rules_.noResume.empty()) warning(on + rules_.noResume);
        if (menu.buttonFrame(button).isNull()) error(on + " has nothing in it.");
    }

    static bool intersects(const Rect& a, const Rect& b) {
        // The comparisons are strict, so rectangles that only share an edge do not overlap: one
        // ending at 100 and one starting at 100 are apart.
        return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
    }

    void spacing(const DiscMenu& menu) {
        const Size design = disc_.designSize();
        // Used for the wording alone: ButtonSpacing decides which pairs are too close, so this
        // figure has to stay in step with its distance. A design 720 wide gives 16; below a width
        // of 540 the floor of 12 takes over.
        const long gap = std::max(12L, std::lround(design.width / 45));
        for (const auto& [first, second] : ButtonSpacing::tooClose(menu, disc_)) {
            // Overlap is judged on the highlights' rectangles rather than the buttons' frames,
            // since it is the highlights that viewers would see run together.
            const Rect a = MenuRenderer::highlightRect(menu.buttonFrame(first), menu.highlight, design);
            const Rect b = MenuRenderer::highlightRect(menu.buttonFrame(second), menu.highlight, design);
            const std::string pair = "Buttons " + quoted(first.name) + " and " + quoted(second.name) + " on " + quoted(menu.name);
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
        // A margin of 5% on each side: in a design of 1920 by 1080 the area runs from 96 to 1824
        // across and from 54 to 1026 down.
        const Rect safe{0.05 * design.width, 0.05 * design.height, 0.9 * design.width, 0.9 * design.height};
        for (const MenuElement& element : menu.elements) {
            if (element.hidden) continue;
            // Only texts and buttons matter here; a plain picture may run to the edge of the
            // screen.
            if (!element.kind.isText() && !menu.button(element.id)) continue;
            Rect tested = element.frame;
            if (element.caption) {
                // The caption is reckoned as one line below the frame and as wide as it: with a
                // size of 40 its box is 54 high. An element well inside the area can thus still be
                // reported for its caption.
                const Rect& f = element.frame;
                tested = tested.united(
                    Rect{f.minX(), f.maxY() + element.captionGap, f.absWidth(), element.caption->size * 1.35});
            }
            // Touching the edge of the area still counts as inside.
            const bool inside = tested.minX() >= safe.minX() && tested.minY() >= safe.minY() &&
                                tested.maxX() <= safe.maxX() && tested.maxY() <= safe.maxY();
            if (!inside)
                warning(quoted(element.name) + " on " + quoted(menu.name) +
                        " is outside the action-safe area and may be cut off on some TVs.");
        }
    }

    void menuFiles(const DiscMenu& menu) {
        if (const auto* video = menu.background.asVideo(); video && missingNow(video->path))
            error("Menu " + quoted(menu.name) + ": its background video is missing.");
        if (menu.chaptersOf) {
            if (const MediaItem* item = disc_.mediaItem(menu.chaptersOf)) {
                // A single chapter time counts as none. The length is judged only when there are
                // enough chapters, so a menu gets one of the two notes at most; 299 seconds is too
                // short and 300 is not.
                if (item->chapterTimes().size() < 2) {
                    warning("Chapter menu " + quoted(menu.name) + ": " + quoted(item->name) +
                            " has no chapters now. Add chapters in the Timeline, or set its menu's Chapter menus to "
                            "None.");
                } else if (item->duration() < shortestChapterMenuItem) {
                    warning("Chapter menu " + quoted(menu.name) + ": " + quoted(item->name) +
                            " is under 5 minutes, too short for a chapter menu.");
                }
            } else {
                error("Chapter menu " + quoted(menu.name) + " shows a video that was removed.");
            }
        }
        // The colour mode is asked about only when the file is there, so a missing picture gets
        // one note, not two.
        if (const std::string* picture = menu.background.imagePath(); picture && missingNow(*picture))
            error("Menu " + quoted(menu.name) + ": its background picture is missing.");
        else if (picture)
            undecodedMode("Menu " + quoted(menu.name) + ": its background picture ", *picture);
        // A warning where the backgrounds give errors, as the menu can be made without its music.
        if (menu.music && missingNow(*menu.music))
            warning("Menu " + quoted(menu.name) + ": its music " + fileNameOf(*menu.music) + " is missing, so the menu is silent.");
    }

    void checkChapter(const PlayTarget& target, const std::string& what) {
        // Chapter numbers count from 0; a negative one names no chapter to check.
        if (!target.is(PlayTarget::Kind::chapter) || target.number < 0) return;
        const MediaItem* item = disc_.mediaItem(target.id);
        // An item that is gone has no chapters to count; for a button, button() is the rule that
        // tells of it.
        if (!item) return;
        const size_t count = item->chapterTimes().size();
        if (size_t(target.number) < count) return;
        // Shown counting from 1: number 5 of an item with 5 chapters reads "plays chapter 6",
        // "which has only 5". The number is widened before 1 is added, so the largest one cannot
        // overflow.
        error(what + " plays chapter " + std::to_string(std::int64_t(target.number) + 1) + " of " + quoted(item->name) +
              ", which has only " + std::to_string(count) + ".");
    }

    void chapterTargets() {
        for (const DiscMenu& menu : disc_.menus) {
            const size_t mark = items_.size();
            for (const MenuButton& button : menu.buttons)
                checkChapter(button.target, "Button " + quoted(button.name) + " on " + quoted(menu.name));
            // Caps the notes of this menu's buttons only; the one about its timeout comes
            // afterwards and is always shown.
            capAlike(mark);
            // Without a positive timeout its target is never reached, so a bad chapter there does
            // no harm.
            if (menu.timeout > 0) checkChapter(menu.timeoutTarget, "The timeout of " + quoted(menu.name));
        }
        for (const MediaItem& item : disc_.media) checkChapter(item.endAction, "The End Action of " + quoted(item.name));
        checkChapter(disc_.firstPlay, "First Play");
    }

    void closing() {
        if (disc_.menus.empty() && !disc_.media.empty())
            warning("There are no menus: the disc will play every item in order.");
        if (!rules_.menuNote.empty() && !disc_.menus.empty()) warning(rules_.menuNote);
        // Planned for the disc's copy, so Media that was left out takes no room in it.
        const auto plan = BitratePlan::current(disc_);
        if (!plan->fits) error(plan->summary);
        if (items_.empty()) warning("No problems found.");
    }

    // Members are made in the order they are declared, and disc_, kind_ and rules_ are each made
    // from the one before, so this order must be kept. The project is only referred to and must
    // outlive the Checker.
    const Project& project_;
    const Project disc_;
    const DiscKind* kind_;
    const DiscKind::Rules rules_;
    const double now_;
    std::vector<CheckItem> items_;
    // This table and the next live as long as one run, so a file put back or changed is seen by
    // the next one.
    std::unordered_map<std::string, bool> missingNow_;
    std::unordered_map<std::string, std::optional<std::string>> colourModes_;
};

// Holds the whole project, as reuse depends on comparing it with the one asked about.
struct Memo {
    Project project;
    double time = 0;
    std::vector<CheckItem> items;
};

// Made on first use and shared by all callers; there is room for one project, so asking about two
// in turn makes the list anew each time.
Locked<std::optional<Memo>>& memo() {
    static Locked<std::optional<Memo>> last;
    return last;
}

// In seconds. Files can come and go while the project stays equal, so the list may not be kept for
// long.
constexpr double memoLife = 3;

} // namespace


std::vector<CheckItem> BuildProblems::problems(const Project& project) { return Checker(project).run(); }

std::vector<CheckItem> BuildProblems::currentProblems(const Project& project) {
    return currentProblems(project, FileCheck::uptime());
}

std::vector<CheckItem> BuildProblems::currentProblems(const Project& project, double now) {
    const std::optional<Memo> known = memo().get();
    // At exactly 3 seconds the list is already too old.
    if (known && known->project == project && now - known->time < memoLife) return known->items;
    std::vector<CheckItem> items = problems(project);
    // Stamped with the time the caller came with, not the time the check ended, so a check that
    // took 2 seconds leaves 1 second of reuse. Two threads that both find nothing each make the
    // list, and the last one stored stays.
    memo().set(Memo{project, now, items});
    return items;
}

} // namespace tamber
