/*
 * Divides a disc's bytes among sound, menus, videos copied unchanged and videos to encode.
 * Planner::make first sets aside what is not negotiable, then drops copies until the rest has a
 * fair rate, then derives the common video rate, the individual rates, the sizes and the summary.
 * The order matters, because the later steps read the members and plan fields that earlier ones
 * filled. BitratePlan::measured probes and measures before planning, while BitratePlan::current
 * keeps the last plan for reuse.
 */
#include "pipeline/BitratePlan.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "encode/Busyness.h"
#include "model/Words.h"
#include "platform/Locked.h"
#include "model/Numbers.h"
#include "encode/Passthrough.h"
#include "model/Checked.h"
#include "pipeline/DiscKinds.h"

namespace tamber {

namespace {

// Room kept free on every disc for the file system and the navigation files.
constexpr double reservedBytes = 8e6;
constexpr double longestMenuLoop = 30;

// Seconds as the sums use them: a length that is not a finite, positive number counts as 0.
double seconds(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

std::int64_t whole(double value) { return saturatedInt<std::int64_t>(value, 0); }

// A menu without motion counts as one second and a loop is capped: loops of 12 and 45 seconds and
// one still menu give 12 + 30 + 1 = 43.
double menuSeconds(const Project& p) {
    double sum = 0;
    for (const DiscMenu& menu : p.menus) sum += menu.isMotion() ? std::min(seconds(menu.loopLength), longestMenuLoop) : 1;
    return sum;
}

// Everything the plan computes, in the order it is computed.
class Planner {
public:
    explicit Planner(Project disc) : p_(std::move(disc)), kind_(kindFacts(p_)) {}

    // Whether the videos' busyness is measured where it is not known yet (the test encodes
    // before a build), or only what is known already is used.
    enum class Busy { known, measured };

    void make(BitratePlan& plan, Busy busy, BuildContext* ctx) {
        fixed_ = kind_.fixedVideoRate;
        h_ = kind_.muxOverhead;
        // Uncompressed sound counts only where the disc kind has a rate for it; otherwise the
        // format's usual sound rate applies.
        plan.audioRate = p_.audio == AudioChoice::lpcm && kind_.lpcmRate > 0 ? kind_.lpcmRate : p_.format.audioRate();
        a_ = double(plan.audioRate);
        const double total = seconds(p_.totalDuration());
        double extra = 0;
        for (const MediaItem& item : p_.media) extra += extraBytes(item);
        const double capacity = double(p_.discSize.bytes());
        const double ceiling = double(kind_.videoCeiling);
        decideCopies(plan);
        // Menus are reckoned at 60% of the highest video rate: 43 seconds at a ceiling of
        // 8,000,000 bit/s take 25.8 MB.
        menuBytes_ = menuSeconds(p_) * ceiling / 8 * 0.6;
        // A disc of 4.7 GB starts from 4,582.5 MB, less the 8 MB reserve and the additional
        // tracks. Menus are still inside this budget and are subtracted where it is used.
        budget_ = capacity * 0.975 - reservedBytes - extra;
        // Must come after the budget is set and before the video rate, which depends on the copies
        // that remain.
        giveUpCopies(plan);

        plan.videoRate = videoRate(plan, total);
        if (!fixed_ && !p_.videoBitrate) shareRates(plan, busy, ctx);
        for (const MediaItem& item : p_.media) {
            const double rate = double(rateOf(plan, item));
            plan.bytes[item.id] = whole(h_ * (a_ + rate) * seconds(item.duration()) / 8 + extraBytes(item));
        }
        // Encoded time is charged at the common rate here, even when individual rates have been
        // shared out.
        plan.estimatedBytes = whole(extra + menuBytes_ + copiedBytes(plan) +
                                    h_ * (a_ + double(plan.videoRate)) * otherSeconds(plan) / 8 + 4'000'000);
        plan.fits = p_.discSize.bytes() >= plan.estimatedBytes;
        plan.summary = summary(plan, total);
    }

private:
    // The additional sound tracks and the subtitles of a video, on top of the one sound track
    // counted with its picture. Two more tracks at 192,000 bit/s over an hour take 172.8 MB before
    // the multiplexing overhead.
    double extraBytes(const MediaItem& item) const {
        if (fixed_ || item.kind != MediaKind::video) return 0;
        const double streams = a_ * double(item.soundTracks.size()) + double(kind_.subtitleRate) * double(item.subtitles.size());
        return h_ * streams * seconds(item.duration()) / 8;
    }

    void decideCopies(BitratePlan& plan) const {
        for (const MediaItem& item : p_.media) {
            Passthrough::Decision decision = Passthrough::decide(item, p_.forTitle(item), kind_);
            // A video whose picture is not copied gets no entry, so presence in the map is the
            // test used everywhere else.
            if (decision.video) plan.copies[item.id] = decision;
        }
    }

    // Picture and main sound only; additional tracks of copied videos are already in extraBytes
    // and would otherwise count twice.
    double copiedBytes(const BitratePlan& plan) const {
        double sum = 0;
        for (const MediaItem& item : p_.media) {
            auto copy = plan.copies.find(item.id);
            if (copy == plan.copies.end()) continue;
            sum += h_ * (a_ + double(copy->second.videoBitRate)) * seconds(item.duration()) / 8;
        }
        return sum;
    }

    double otherSeconds(const BitratePlan& plan) const {
        double sum = 0;
        for (const MediaItem& item : p_.media)
            if (!plan.copies.contains(item.id)) sum += seconds(item.duration());
        return sum;
    }

    // The rate left for the encoded titles once the copies and menus have their room.
    std::int64_t leftForEncoded(const BitratePlan& plan, double encodedSeconds) const {
        // Solves bytes = h * (a + rate) * seconds / 8 for the rate: 3.6 GB over 7,200 seconds,
        // with h at 1 and sound at 192,000, leaves 3,808,000 bit/s. The seconds must be above
        // zero, which the callers check. The result is negative when there is not even room for
        // the sound.
        return whole((budget_ - menuBytes_ - copiedBytes(plan)) * 8 / encodedSeconds / h_ - a_);
    }

    // Call this only when the project has a chosen rate. The ceiling is applied last, so it wins
    // over the floor.
    std::int64_t projectRate() const {
        return std::min(std::max(*p_.videoBitrate, kind_.floorWithRate), kind_.videoCeiling);
    }

    // Copies that leave too little room for the encoded titles are given up, the highest rate
    // first, until the rest fits or nothing is copied.
    void giveUpCopies(BitratePlan& plan) const {
        // Each pass either returns or erases one copy, so the loop ends.
        while (!plan.copies.empty()) {
            const double encoded = otherSeconds(plan);
            auto highest = plan.copies.end();
            // Walks the media list rather than the unordered map, so that among equal rates the
            // earliest video in the project is given up.
            for (const MediaItem& item : p_.media) {
                auto copy = plan.copies.find(item.id);
                if (copy == plan.copies.end()) continue;
                if (highest == plan.copies.end() || copy->second.videoBitRate > highest->second.videoBitRate)
                    highest = copy;
            }
            const std::int64_t source = highest->second.videoBitRate;
            // Without a chosen rate, encoded titles should get at least 60% of the highest copied
            // rate: a copy at 8,000,000 bit/s asks for 4,800,000, or the floor if that is higher.
            const std::int64_t threshold =
                p_.videoBitrate ? projectRate() : std::max(kind_.floorWithout, whole(0.6 * double(source)));
            // When nothing is left to encode there is no rate to judge, so the copies and menus
            // just have to fit the budget.
            if (encoded > 0) {
                if (leftForEncoded(plan, encoded) >= threshold) return;
            } else if (menuBytes_ + copiedBytes(plan) <= budget_) {
                return;
            }
            // Encoding at a chosen rate no lower than the copy's own would save nothing, so the
            // copies stay even if room is short.
            if (p_.videoBitrate && threshold >= source) return;
            plan.copies.erase(highest);
        }
    }

    std::int64_t videoRate(const BitratePlan& plan, double total) const {
        if (fixed_) return kind_.videoCeiling;
        if (p_.videoBitrate) return projectRate();
        const double encoded = otherSeconds(plan);
        std::int64_t fill = 0;
        if (plan.copies.empty()) {
            // At least one second is assumed, which keeps an empty project from dividing by zero.
            fill = whole((budget_ - menuBytes_) * 8 / std::max(total, 1.0) / h_) - plan.audioRate;
        } else if (encoded > 0) {
            fill = leftForEncoded(plan, encoded);
        } else {
            // All the playing time is copied, so no encoded title competes for the room.
            fill = kind_.videoCeiling;
        }
        return std::min(std::max(fill, kind_.floorWithout), kind_.videoCeiling);
    }

    void shareRates(BitratePlan& plan, Busy busy, BuildContext* ctx) const {
        std::vector<MediaItem> encoded;
        for (const MediaItem& item : p_.media)
            if (item.kind == MediaKind::video && !plan.copies.contains(item.id)) encoded.push_back(item);
        // With fewer than two encoded videos there is nobody to trade bits with.
        if (encoded.size() < 2) return;
        const std::int64_t average = plan.videoRate;
        // An average of 5,000,000 with a floor of 2,000,000 and a ceiling of 9,000,000 lets videos
        // range from 3,000,000 to 8,000,000.
        const std::int64_t low = std::max(std::min(kind_.floorWithout, average), average * 6 / 10);
        const std::int64_t high = std::min(average * 16 / 10, kind_.videoCeiling);
        // At the ceiling (or the floor) no video can move away from the average, so the test
        // encodes that measure busyness would change nothing.
        if (average <= low || high <= average) return;
        if (busy == Busy::measured) Busyness::prepare(encoded, ctx);

        std::vector<Busyness::Entry> entries;
        for (const MediaItem& item : encoded) {
            std::optional<double> busy = Busyness::cached(item);
            // One video of unknown busyness calls off the sharing, and all encoded videos keep the
            // common rate.
            if (!busy) return;
            entries.push_back({item.id, seconds(item.duration()), *busy});
        }
        auto rates = Busyness::share(average, entries, low, high);
        const bool allAverage =
            std::all_of(rates.begin(), rates.end(), [&](const auto& entry) { return entry.second == average; });
        // The map stays empty when sharing changed nothing, and rateOf then falls back to the
        // common rate.
        if (!allAverage) plan.rates = std::move(rates);
    }

    std::int64_t rateOf(const BitratePlan& plan, const MediaItem& item) const {
        if (auto copy = plan.copies.find(item.id); copy != plan.copies.end()) return copy->second.videoBitRate;
        if (auto shared = plan.rates.find(item.id); shared != plan.rates.end()) return shared->second;
        return plan.videoRate;
    }

    // Whole minutes to the nearest, but never "0 min" for a disc that has video on it: a
    // 14-second disc said "0 min of video" while its titles were being built.
    static std::int64_t minutes(double total) {
        return total > 0 ? std::max<std::int64_t>(1, whole(std::round(total / 60))) : 0;
    }

    std::string summary(const BitratePlan& plan, double total) const {
        std::string text = std::to_string(minutes(total)) + " min of video at " +
                           std::to_string(plan.videoRate / 1000) + " kb/s video + " +
                           std::to_string(plan.audioRate / 1000) + " kb/s sound";
        if (!plan.copies.empty()) {
            const size_t kept = plan.copies.size();
            text += " (" + plural(std::int64_t(kept), "video") +
                    " kept at original quality, not re-encoded)";
        }
        const std::int64_t capacity = p_.discSize.bytes();
        text += " \u2248 " + fileSizeText(plan.estimatedBytes) + " of " + fileSizeText(capacity);
        if (capacity < plan.estimatedBytes)
            text += ". This does not fit: lower the bit rate, choose a bigger disc or remove Media.";
        return text;
    }

    // Must stay declared before kind_, since members are initialised in this order and kindFacts
    // reads the project.
    Project p_;
    DiscKindFacts kind_;
    bool fixed_ = false;
    double h_ = 1;
    double a_ = 0;
    double menuBytes_ = 0;
    double budget_ = 0;
};

struct Memo {
    Project project;
    std::int64_t key = 0;
    std::shared_ptr<const BitratePlan> plan;
};

Locked<std::optional<Memo>>& memo() {
    static Locked<std::optional<Memo>> last;
    return last;
}

} // namespace

BitratePlan::BitratePlan(const Project& project) { Planner(project.forDisc()).make(*this, Planner::Busy::known, nullptr); }

BitratePlan BitratePlan::measured(const Project& project, BuildContext* ctx) {
    Project disc = project.forDisc();
    // Has to run before the planner, whose decisions about copies ask Passthrough.
    Passthrough::prepare(disc);
    BitratePlan plan;
    Planner(std::move(disc)).make(plan, Planner::Busy::measured, ctx);
    return plan;
}

std::shared_ptr<const BitratePlan> BitratePlan::current(const Project& project) {
    // Taken before planning: if a generation changes meanwhile, the plan is stored under the old
    // key and the next call makes a new one. The factor keeps the two counters apart, so 3 and 2
    // give 2,000,009 while 2 and 3 give 3,000,011.
    const std::int64_t key = Busyness::generation() + Passthrough::generation() * 1'000'003;
    const std::optional<Memo> known = memo().get();
    // The cheap key comparison comes first, and the whole project is compared only when it
    // matches.
    if (known && known->key == key && known->project == project) return known->plan;
    auto plan = std::make_shared<const BitratePlan>(project);
    // The memo is not held while planning, so two threads may both make a plan; the later one
    // replaces the earlier, and shared ownership keeps both usable.
    memo().set(Memo{project, key, plan});
    return plan;
}

std::string fileSizeText(std::int64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    struct Unit {
        double size;
        const char* name;
        int decimals;
    };
    static constexpr Unit units[] = {{1e3, "KB", 0}, {1e6, "MB", 1}, {1e9, "GB", 1}, {1e12, "TB", 1}};
    const Unit* unit = &units[0];
    // The units ascend, so the last one that fits is the largest: 4,700,000,000 is shown in GB.
    for (const Unit& u : units)
        if (double(bytes) >= u.size) unit = &u;
    std::string number = fixed(double(bytes) / unit->size, unit->decimals);
    // Whole values lose their decimal, so 5,000,000 reads "5 MB".
    if (number.ends_with(".0")) number.resize(number.size() - 2);
    return number + " " + unit->name;
}

} // namespace tamber
