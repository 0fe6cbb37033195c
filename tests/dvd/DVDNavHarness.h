#pragma once
// Plays a disc folder or image through libdvdnav, the navigator of Linux players, the way a
// player with a remote control would: blocks are read and dropped, still frames and waits are
// sat out (counted as time, then skipped), and keys go to the buttons of the current
// navigation packet. Tests judge what the viewer meets: the domain, title, chapter and time
// after each navigation packet. Every libdvdnav call is checked, and a navigator that runs on
// without handing out a picture is stopped with a failure instead of hanging the test.
//
// Only built where libdvdnav-dev is installed (TAMBER_HAVE_DVDNAV).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tamber::test {

// What the viewer sees after one navigation packet.
struct DVDNavPlace {
    enum class Domain { firstPlay, managerMenu, titleSetMenu, title, stopped };
    Domain domain = Domain::firstPlay;
    int titleSet = 0;            // the title set being played (0: the video manager)
    int title = 0;               // the disc's title number; 0 in a menu
    int part = 0;                // the chapter in a title; the menu's number in a menu
    int chain = 0;               // the program chain within its domain (each menu has its own)
    int cell = 0;                // the cell of the program chain
    std::int64_t vobuStart = 0;  // presentation time of the packet's VOBU, 90 kHz
    double time = 0;             // seconds into the program chain, as its IFO tables count them
    double clock = 0;            // seconds of play since the disc was opened (stills and waits too)
    int buttons = 0;             // buttons the packet offers
};

class DVDNavHarness {
public:
    // Opens the folder holding VIDEO_TS, or an image; throws std::runtime_error with a sentence.
    explicit DVDNavHarness(const std::filesystem::path& disc);
    ~DVDNavHarness();
    DVDNavHarness(const DVDNavHarness&) = delete;
    DVDNavHarness& operator=(const DVDNavHarness&) = delete;

    // Plays `seconds` more of the disc. Returns false when the disc stopped first.
    bool play(double seconds);
    // Plays until `done` holds after a navigation packet, at most `seconds`; true when it held.
    bool playUntil(const std::function<bool(const DVDNavPlace&)>& done, double seconds);

    // The remote control: a button by number, the four arrows and Enter.
    void select(int button);
    void up();
    void down();
    void left();
    void right();
    void activate();
    // The remote's next and previous chapter keys.
    void nextChapter();
    void previousChapter();
    // The remote's Menu (the root menu) and Title keys.
    void menu();
    void titleMenu();
    // Jumps straight into the disc's title `title` (1-based), as a player's title list does.
    void playTitle(int title);
    // The languages the navigator gives the sound and subtitle streams of the title being played,
    // by stream number ("" where a stream carries none).
    std::vector<std::string> soundLanguages(int streams) const;
    std::vector<std::string> subtitleLanguages(int streams) const;
    // Runs a key script, one step per word: "up", "down", "left", "right", "enter", "next",
    // "previous", "menu", "title", "button N" (select button N), "play S" (S seconds). Throws
    // std::runtime_error on an unknown word.
    void keys(const std::string& script);

    const DVDNavPlace& place() const { return place_; }
    // Every navigation packet met so far, in order.
    const std::vector<DVDNavPlace>& trail() const { return trail_; }
    // How many times play fell back to an earlier VOBU of the same cell within trail()[from...]:
    // the loops of a moving menu.
    int restarts(std::size_t from = 0) const;
    // The button the navigator has highlighted.
    int highlighted() const;

private:
    struct Nav;
    Nav* nav_ = nullptr;
    DVDNavPlace place_;
    std::vector<DVDNavPlace> trail_;
    bool waiting_ = false;  // held on a still frame that lasts until a key is pressed

    // Reads one block; false when the disc stopped. Adds to the clock.
    bool step();
    void navPacket();
    void check(int status, const char* call) const;
};

} // namespace tamber::test
