/*
 * Finds the disc drives through libburn, picks the one a burn will use and adds rows to the burn
 * log. list() holds the library's lock for the whole scan and turns each drive into a Burner with
 * its abilities and a phrase for the disc inside. device() then decides from such a list alone,
 * without asking the hardware again. The disc formats reach it through medium(), which reduces
 * them to the three kinds of media that drives are tested for.
 */
#include "burn/Burners.h"

#include "burn/DriveFeatures.h"
#include "outcome/BuildError.h"
#include "model/AtomicWrite.h"

#include <libburn/libburn.h>

#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>

namespace tamber::Burners {

namespace {

namespace fs = std::filesystem;

// The media types by MMC profile number, in the words players and shops use.
struct Profile {
    int number;
    std::string_view words;
};

// Looked up by number only, so words may repeat: 0x15 and 0x16 are different recording modes of
// one kind of disc and both read "DVD-R DL".
constexpr Profile profiles[] = {
    {0x08, "CD-ROM"},     {0x09, "CD-R"},        {0x0A, "CD-RW"},      {0x10, "DVD-ROM"},  {0x11, "DVD-R"},
    {0x12, "DVD-RAM"},    {0x13, "DVD-RW"},      {0x14, "DVD-RW"},     {0x15, "DVD-R DL"}, {0x16, "DVD-R DL"},
    {0x1A, "DVD+RW"},     {0x1B, "DVD+R"},       {0x2A, "DVD+RW DL"},  {0x2B, "DVD+R DL"}, {0x40, "BD-ROM"},
    {0x41, "BD-R"},       {0x42, "BD-R"},        {0x43, "BD-RE"},      {0x50, "HD DVD-ROM"},
    {0x51, "HD DVD-R"},   {0x52, "HD DVD-RAM"},
};

// A number outside the table, 0 included, gives "disc", so media() can still form "Blank disc" or
// "disc (not blank)".
std::string typeWords(int profile) {
    for (const Profile& p : profiles)
        if (p.number == profile) return std::string(p.words);
    return "disc";
}

// The library is started once and asked by one caller at a time. It would install signal
// handlers of its own at start; the program keeps its own, so they are put back.
std::mutex& library() {
    // The mutex is returned unlocked; the caller holds it for as long as it uses the library.
    // Starting libburn inside a static's initializer makes it happen once, even when two threads
    // arrive together.
    static std::mutex lock;
    static bool started = [] {
        std::array<struct sigaction, NSIG> saved{};
        for (int s = 1; s < NSIG; ++s) sigaction(s, nullptr, &saved[std::size_t(s)]);
        const bool ok = burn::burn_initialize() == 1;
        // Handlers are restored whether or not the start succeeded. SIGKILL and SIGSTOP are
        // skipped because the system does not let their action be set.
        for (int s = 1; s < NSIG; ++s)
            if (s != SIGKILL && s != SIGSTOP) sigaction(s, &saved[std::size_t(s)], nullptr);
        // libburn takes these as pointers to non-const char, so they are arrays and not literals.
        // "NEVER" keeps its messages from being queued or printed.
        char severities[] = "NEVER", print[] = "NEVER", prefix[] = "";
        if (ok) burn::burn_msgs_set_severities(severities, print, prefix);
        return ok;
    }();
    (void)started;
    return lock;
}

std::string trimmed(const char* text, std::size_t size) {
    // Bounded by size, so a field that fills its array without a terminator is not read past its
    // end.
    std::string out(text, strnlen(text, size));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
}

// An appendable disc counts as written, because the wording only separates blank discs from the
// rest. Statuses not named here read as no disc.
MediaState stateOf(burn::burn_disc_status status) {
    switch (status) {
    case burn::BURN_DISC_BLANK: return MediaState::blank;
    case burn::BURN_DISC_APPENDABLE:
    case burn::BURN_DISC_FULL: return MediaState::written;
    case burn::BURN_DISC_UNREADY: return MediaState::goingIn;
    default: return MediaState::none;
    }
}

// The disc in a drive, asked with the drive grabbed for a moment.
std::string mediaIn(burn::burn_drive* drive) {
    // The 0 tells libburn not to load an open tray just to look. A drive that cannot be grabbed,
    // for instance because it is busy, is shown as "No disc". The release below passes 0 as well,
    // which leaves the disc in.
    if (burn::burn_drive_grab(drive, 0) != 1) return media(MediaState::none, 0);
    int profile = 0;
    char name[80] = {};
    burn::burn_disc_get_profile(drive, &profile, name);
    const MediaState state = stateOf(burn::burn_disc_get_status(drive));
    burn::burn_drive_release(drive, 0);
    return media(state, profile);
}

} // namespace

std::vector<Burner> list() {
    std::lock_guard guard(library());
    std::vector<Burner> drives;
    burn::burn_drive_info* info = nullptr;
    unsigned int count = 0;
    // The scan runs in the library's own thread; it answers 0 until it is done.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int scanned = 0;
    while ((scanned = burn::burn_drive_scan(&info, &count)) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A negative answer is a failed scan, and 0 means the time ran out; both give an empty list,
    // the same as no drives.
    if (scanned <= 0 || !info) return drives;
    for (unsigned int i = 0; i < count; ++i) {
        const burn::burn_drive_info& d = info[i];
        Burner b;
        char address[BURN_DRIVE_ADR_LEN] = {};
        if (burn::burn_drive_get_adr(&info[i], address) > 0) b.id = address;
        b.name = trimmed(d.vendor, sizeof d.vendor);
        const std::string product = trimmed(d.product, sizeof d.product);
        // The space goes in only when vendor and product both have text, so a drive that reports
        // just one of them gets no stray blank in its name.
        b.name += (b.name.empty() || product.empty() ? "" : " ") + product;
        if (b.name.empty()) b.name = "Disc burner";
        b.cd = d.write_cdr || d.write_cdrw;
        b.dvd = d.write_dvdr || d.write_dvdram;
        b.bd = writesBluray(b.id);
        b.media = mediaIn(d.drive);
        drives.push_back(std::move(b));
    }
    // Freed only after the loop, since d.drive and the vendor and product texts come from this
    // array.
    burn::burn_drive_info_free(info);
    return drives;
}

std::string media(MediaState state, int profile) {
    switch (state) {
    case MediaState::blank: return "Blank " + typeWords(profile);
    case MediaState::written: return typeWords(profile) + " (not blank)";
    case MediaState::goingIn: return "Disc going in\u2026";
    case MediaState::none: return "No disc";
    }
    return "No disc";
}

std::string kind(Medium medium) {
    switch (medium) {
    case Medium::cd: return "CD";
    case Medium::bd: return "Blu-ray";
    case Medium::dvd: return "DVD";
    }
    return "DVD";
}

std::string kind(DiscFormat format) { return kind(medium(format)); }

Medium medium(DiscFormat format) {
    switch (format.value) {
    case DiscFormat::vcd: return Medium::cd;
    case DiscFormat::bluray:
    case DiscFormat::uhdBluray: return Medium::bd;
    case DiscFormat::dvd:
    case DiscFormat::hdDVD: return Medium::dvd;
    }
    return Medium::dvd;
}

Burner device(DiscFormat format, const std::optional<std::string>& chosen, const std::vector<Burner>& drives) {
    return device(medium(format), chosen, drives);
}

// A chosen drive that is missing from the list is passed over for the first capable one, but a
// chosen drive that is present and unable throws. With a CD-only drive chosen for a Blu-ray, the
// burn stops even if another drive could write it, so the user's choice is not changed silently.
Burner device(Medium medium, const std::optional<std::string>& chosen, const std::vector<Burner>& drives) {
    auto capable = [medium](const Burner& b) {
        switch (medium) {
        case Medium::cd: return b.cd;
        case Medium::bd: return b.bd;
        case Medium::dvd: return b.dvd;
        }
        return false;
    };
    if (chosen) {
        for (const Burner& b : drives) {
            if (b.id != *chosen) continue;
            if (capable(b)) return b;
            throw BuildError::tool((b.name.empty() ? std::string("The chosen burner") : b.name) + " cannot burn " +
                                   kind(medium) + " discs. Choose another burner; the disc image is kept.");
        }
    }
    for (const Burner& b : drives)
        if (capable(b)) return b;
    throw BuildError::tool("No " + kind(medium) + " burner found. The disc image is kept, so it can be burned later.");
}

void appendLog(const std::string& row, const fs::path& folder) {
    const fs::path file = folder / "Burn Log.txt";
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        try {
            writeAtomically(file, "When\tProject\tDisc\tImage\tBurner\tBlank\tResult\tTime\n");
        } catch (const std::exception&) {
        }
    }
    // Never created here: a log that could not be started with its header is left alone.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) return;
    // Opening with in and out neither creates nor truncates the file, and leaves the position at
    // its start; without this seek the new row would overwrite the header.
    out.seekp(0, std::ios::end);
    out << row << '\n';
}

} // namespace tamber::Burners
