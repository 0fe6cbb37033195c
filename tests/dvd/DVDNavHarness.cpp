/*
 * Drives libdvdnav one event at a time and records what a viewer would meet. play and playUntil
 * loop on step, which hands navigation packets to navPacket; that updates place_ and appends a
 * copy to trail_. The button methods work on the navigation packet the library currently holds, so
 * one must have been read before them, and the keys that move play elsewhere clear waiting_ to end
 * an endless still. Time comes from the stream's own stamps, not the wall clock. Two guards turn
 * endless navigation into a failure: an event count inside step and a watchdog thread around the
 * call that reads the next block.
 */
#if TAMBER_HAVE_DVDNAV
#include "dvd/DVDNavHarness.h"

#include <dvdnav/dvdnav.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace tamber::test {

namespace {

// Events in a row without a block of the disc before we call the navigator stuck: a
// navigator that only runs commands hands out a NOP or a cell change per call.
constexpr int stuckEvents = 5'000;
// Presentation stamps count at 90 kHz, so dividing by this gives seconds.
constexpr double ticks = 90'000;

} // namespace

// libdvdnav can loop inside one call (post-commands that never reach a cell), which no check
// after the call can catch. The watchdog ends the test program with a sentence instead of letting
// it hang until the test runner's time-out.
class Watchdog {
public:
    Watchdog()
        : thread_([this](std::stop_token stop) {
              // The destructor of std::jthread asks for the stop and joins, so closing the harness
              // can take up to one sleep of 100 ms.
              while (!stop.stop_requested()) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  const auto since = entered_.load();
                  // Zero means that no call is running.
                  if (since == 0) continue;
                  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
                  // 20 s is 20,000,000,000 here, which fits a steady_clock that ticks in
                  // nanoseconds.
                  if (now - since < std::chrono::nanoseconds(longestCall).count()) continue;
                  std::fprintf(stderr, "libdvdnav did not return from one call within %d s: the disc's navigation "
                                       "loops without playing.\n",
                               int(longestCall.count()));
                  // The stuck thread cannot be unwound from here. _Exit ends the process without
                  // running destructors or exit handlers, which might wait for that thread.
                  std::_Exit(1);
              }
          }) {}
    // Each call stamps its own start, so the limit holds for one call and not for the sum of many.
    // The test's thread writes and the watchdog's thread reads, hence the atomic.
    void enter() { entered_ = std::chrono::steady_clock::now().time_since_epoch().count(); }
    void leave() { entered_ = 0; }

private:
    static constexpr std::chrono::seconds longestCall{20};
    std::atomic<std::int64_t> entered_{0};
    // Declared after entered_ so that the thread starts once the stamp exists and is joined before
    // the stamp goes.
    std::jthread thread_;
};

// Keeps libdvdnav's types out of the header.
struct DVDNavHarness::Nav {
    dvdnav_t* handle = nullptr;
    // Holds a block of the disc or the data of an event; the event number tells which.
    std::array<std::uint8_t, DVD_VIDEO_LB_LEN> block{};
    Watchdog watchdog;
};

DVDNavHarness::DVDNavHarness(const std::filesystem::path& disc) : nav_(new Nav) {
    if (dvdnav_open(&nav_->handle, disc.c_str()) != DVDNAV_STATUS_OK) {
        // The destructor does not run for a constructor that throws, so Nav is freed here, which
        // also joins the watchdog thread.
        delete nav_;
        throw std::runtime_error("libdvdnav cannot open " + disc.string() + ".");
    }
    check(dvdnav_set_readahead_flag(nav_->handle, 0), "dvdnav_set_readahead_flag");
    check(dvdnav_set_PGC_positioning_flag(nav_->handle, 1), "dvdnav_set_PGC_positioning_flag");
}

DVDNavHarness::~DVDNavHarness() {
    // The handle is kept inside Nav, so it is closed before Nav goes.
    if (nav_->handle) dvdnav_close(nav_->handle);
    delete nav_;
}

// The text is the last error stored in the handle, so this must run straight after the call it
// judges.
void DVDNavHarness::check(int status, const char* call) const {
    if (status == DVDNAV_STATUS_OK) return;
    throw std::runtime_error(std::string(call) + " failed: " + dvdnav_err_to_string(nav_->handle));
}

// Goes through events until one counts as progress: a block, a navigation packet or a still
// returns true, a stop returns false. Waits, cell changes and the rest go round again, and the
// count starts afresh with each step.
bool DVDNavHarness::step() {
    for (int events = 0; events < stuckEvents; ++events) {
        int event = 0;
        int length = 0;
        std::uint8_t* buffer = nav_->block.data();
        nav_->watchdog.enter();
        const dvdnav_status_t status = dvdnav_get_next_block(nav_->handle, buffer, &event, &length);
        // Disarmed before check, so that a throw does not leave the watchdog counting.
        nav_->watchdog.leave();
        check(status, "dvdnav_get_next_block");
        switch (event) {
        case DVDNAV_BLOCK_OK:
            return true;
        case DVDNAV_NAV_PACKET:
            navPacket();
            return true;
        case DVDNAV_STILL_FRAME: {
            const int seconds = reinterpret_cast<dvdnav_still_event_t*>(buffer)->length;
            // 0xff is the still without an end. It is not skipped: the library stays on it until a
            // key moves play on.
            if (seconds == 0xff) {
                waiting_ = true;
                return true;
            }
            // The library stays on a still until told to skip it, so its length goes on the clock
            // at once: a 5 s still takes the clock from 12 to 17.
            place_.clock += seconds;
            check(dvdnav_still_skip(nav_->handle), "dvdnav_still_skip");
            return true;
        }
        // The library asks for the player's buffers to run empty first; nothing is buffered here,
        // so the wait is skipped at once.
        case DVDNAV_WAIT:
            check(dvdnav_wait_skip(nav_->handle), "dvdnav_wait_skip");
            break;
        case DVDNAV_CELL_CHANGE:
            // Reaches trail_ with the next navigation packet, since navPacket alone appends to it.
            place_.cell = reinterpret_cast<dvdnav_cell_change_event_t*>(buffer)->cellN;
            break;
        case DVDNAV_VTS_CHANGE:
            place_.titleSet = reinterpret_cast<dvdnav_vts_change_event_t*>(buffer)->new_vtsN;
            break;
        case DVDNAV_STOP:
            // No entry is added to trail_ for the stop; it shows in place() alone.
            place_.domain = DVDNavPlace::Domain::stopped;
            return false;
        default:
            break;
        }
    }
    throw std::runtime_error("libdvdnav ran " + std::to_string(stuckEvents) +
                             " events without reading the disc: the navigation loops without playing.");
}

void DVDNavHarness::navPacket() {
    dvdnav_t* h = nav_->handle;
    const pci_t* pci = dvdnav_get_current_nav_pci(h);
    if (!pci) throw std::runtime_error("libdvdnav gave a navigation packet without its presentation data.");
    if (dvdnav_is_domain_fp(h)) place_.domain = DVDNavPlace::Domain::firstPlay;
    else if (dvdnav_is_domain_vmgm(h)) place_.domain = DVDNavPlace::Domain::managerMenu;
    else if (dvdnav_is_domain_vtsm(h)) place_.domain = DVDNavPlace::Domain::titleSetMenu;
    else place_.domain = DVDNavPlace::Domain::title;
    // libdvdnav finds no chapter for the packets of a cell outside every chapter (a title's
    // closing cells): those keep the title and chapter last known.
    int32_t title = 0, part = 0;
    // The domain must be settled before this, because it decides whether the title number is kept
    // or set to 0.
    if (dvdnav_current_title_info(h, &title, &part) == DVDNAV_STATUS_OK) {
        place_.title = place_.domain == DVDNavPlace::Domain::title ? title : 0;
        place_.part = part;
    }
    int32_t chain = 0, program = 0;
    // This call writes title again, so it comes after place_.title has been set. Unlike title and
    // part, the chain falls back to 0 when the call fails.
    place_.chain = dvdnav_current_title_program(h, &title, &chain, &program) == DVDNAV_STATUS_OK ? chain : 0;
    place_.vobuStart = pci->pci_gi.vobu_s_ptm;
    place_.time = double(dvdnav_get_current_time(h)) / ticks;
    place_.buttons = pci->hli.hl_gi.btn_ns;
    // Taken as doubles because unsigned stamps would wrap when the end lies before the start.
    // Stamps 180000 and 225000 give 45000 ticks, or 0.5 s; a span of zero or less, or of 10 s and
    // more, adds nothing.
    const double vobu = double(pci->pci_gi.vobu_e_ptm) - double(pci->pci_gi.vobu_s_ptm);
    if (vobu > 0 && vobu < 10 * ticks) place_.clock += vobu / ticks;
    // Appended last, so the entry's clock already includes the length of its own VOBU.
    trail_.push_back(place_);
}

// The condition never holds, so this runs until the time is up or the disc stops. An endless still
// uses up the time and counts as playing.
bool DVDNavHarness::play(double seconds) {
    playUntil([](const DVDNavPlace&) { return false; }, seconds);
    return place_.domain != DVDNavPlace::Domain::stopped;
}

bool DVDNavHarness::playUntil(const std::function<bool(const DVDNavPlace&)>& done, double seconds) {
    const double end = place_.clock + seconds;
    // Packets from earlier calls are not offered to done again. The clock moves by whole VOBUs and
    // stills, so play can run somewhat past end.
    std::size_t seen = trail_.size();
    while (place_.clock < end) {
        // step sets waiting_, and the keys that move play on clear it; select and the arrows do
        // not.
        if (waiting_) {
            // Held until a key: the time passes on the still picture.
            place_.clock = end;
            return false;
        }
        if (!step()) return false;
        for (; seen < trail_.size(); ++seen)
            if (done(trail_[seen])) return true;
    }
    return false;
}

namespace {

using ArrowCall = dvdnav_status_t (*)(dvdnav_t*, pci_t*);

// Shared by the four arrows, whose library calls have the same signature. Moving the highlight
// leaves waiting_ as it is, so an endless still goes on.
void arrow(dvdnav_t* h, ArrowCall call, const char* name) {
    pci_t* pci = dvdnav_get_current_nav_pci(h);
    if (!pci) throw std::runtime_error("There is no navigation packet to move the highlight in.");
    if (call(h, pci) != DVDNAV_STATUS_OK)
        throw std::runtime_error(std::string(name) + " failed: " + dvdnav_err_to_string(h));
}

} // namespace

// Highlights the button without pressing it; activate does that.
void DVDNavHarness::select(int button) {
    pci_t* pci = dvdnav_get_current_nav_pci(nav_->handle);
    if (!pci) throw std::runtime_error("There is no navigation packet to select a button in.");
    check(dvdnav_button_select(nav_->handle, pci, button), "dvdnav_button_select");
}

void DVDNavHarness::up() { arrow(nav_->handle, dvdnav_upper_button_select, "dvdnav_upper_button_select"); }
void DVDNavHarness::down() { arrow(nav_->handle, dvdnav_lower_button_select, "dvdnav_lower_button_select"); }
void DVDNavHarness::left() { arrow(nav_->handle, dvdnav_left_button_select, "dvdnav_left_button_select"); }
void DVDNavHarness::right() { arrow(nav_->handle, dvdnav_right_button_select, "dvdnav_right_button_select"); }

void DVDNavHarness::activate() {
    pci_t* pci = dvdnav_get_current_nav_pci(nav_->handle);
    if (!pci) throw std::runtime_error("There is no navigation packet to press a button in.");
    check(dvdnav_button_activate(nav_->handle, pci), "dvdnav_button_activate");
    // Cleared after the check, so a key that fails leaves the harness on its still. If the command
    // leads to another endless still, step sets it again.
    waiting_ = false;
}

void DVDNavHarness::nextChapter() {
    // The search goes by the programs of the current chain.
    check(dvdnav_next_pg_search(nav_->handle), "dvdnav_next_pg_search");
    waiting_ = false;
}

void DVDNavHarness::previousChapter() {
    check(dvdnav_prev_pg_search(nav_->handle), "dvdnav_prev_pg_search");
    waiting_ = false;
}

void DVDNavHarness::menu() {
    check(dvdnav_menu_call(nav_->handle, DVD_MENU_Root), "dvdnav_menu_call");
    waiting_ = false;
}

void DVDNavHarness::titleMenu() {
    check(dvdnav_menu_call(nav_->handle, DVD_MENU_Title), "dvdnav_menu_call");
    waiting_ = false;
}

void DVDNavHarness::playTitle(int title) {
    check(dvdnav_title_play(nav_->handle, title), "dvdnav_title_play");
    waiting_ = false;
}

namespace {

// The code packs two letters into one word, the first in the high byte: 0x656e gives "en". 0 and
// 0xffff mean no language.
std::string languageOf(std::uint16_t code) {
    if (code == 0xffff || code == 0) return "";
    return {char(code >> 8), char(code & 0xff)};
}

} // namespace

// Asks for stream numbers 0 to streams - 1 and keeps an entry for each, empty ones too, so an
// index in the result is the stream number.
std::vector<std::string> DVDNavHarness::soundLanguages(int streams) const {
    std::vector<std::string> languages;
    for (int i = 0; i < streams; ++i)
        languages.push_back(languageOf(dvdnav_audio_stream_to_lang(nav_->handle, std::uint8_t(i))));
    return languages;
}

std::vector<std::string> DVDNavHarness::subtitleLanguages(int streams) const {
    std::vector<std::string> languages;
    for (int i = 0; i < streams; ++i)
        languages.push_back(languageOf(dvdnav_spu_stream_to_lang(nav_->handle, std::uint8_t(i))));
    return languages;
}

int DVDNavHarness::highlighted() const {
    int32_t button = 0;
    check(dvdnav_get_current_highlight(nav_->handle, &button), "dvdnav_get_current_highlight");
    return button;
}

// Steps run as they are read, so those before a bad word have already acted when it throws.
// "button 2 enter play 5" selects button 2, presses it and plays 5 s.
void DVDNavHarness::keys(const std::string& script) {
    std::istringstream words(script);
    for (std::string word; words >> word;) {
        if (word == "up") up();
        else if (word == "down") down();
        else if (word == "left") left();
        else if (word == "right") right();
        else if (word == "enter") activate();
        else if (word == "next") nextChapter();
        else if (word == "previous") previousChapter();
        else if (word == "menu") menu();
        else if (word == "title") titleMenu();
        else if (word == "button" || word == "play") {
            std::string value;
            words >> value;
            std::istringstream number(value);
            // Keeps the point as decimal sign, as in "play 2.5", whatever the global locale is.
            number.imbue(std::locale::classic());
            double n = 0;
            if (!(number >> n)) throw std::runtime_error("The key script has \"" + word + "\" without a number.");
            // A button number loses its fraction, while play keeps it. The result of play is
            // dropped, so a disc that stops does not end the script here.
            if (word == "button") select(int(n));
            else play(n);
        } else {
            throw std::runtime_error("The key script has the unknown word \"" + word + "\".");
        }
    }
}

int DVDNavHarness::restarts(std::size_t from) const {
    int count = 0;
    // Each entry is compared with the one before it, so entry 0 has to be left out; from itself is
    // compared with from - 1.
    for (std::size_t i = std::max<std::size_t>(from, 1); i < trail_.size(); ++i) {
        const DVDNavPlace& a = trail_[i - 1];
        const DVDNavPlace& b = trail_[i];
        // Stamps are compared only within one cell of one chain, since another cell may start
        // lower without any loop. Starts of 0, 45000, 90000, 0, 45000 in one cell count as one
        // restart.
        if (a.domain == b.domain && a.titleSet == b.titleSet && a.title == b.title && a.chain == b.chain &&
            a.cell == b.cell && b.vobuStart < a.vobuStart)
            ++count;
    }
    return count;
}

} // namespace tamber::test
#endif
