#pragma once
// A Blu-ray disc played in libbluray as VLC, mpv and Kodi play it: from First Play, with an
// overlay callback registered so that libbluray decodes the menu and subtitle graphics, its
// events gathered as they come, its log captured, and the remote's keys pressed when a test
// says so.
#ifdef TAMBER_HAVE_LIBBLURAY
#include <libbluray/bluray.h>
#include <libbluray/keys.h>
#include <libbluray/log_control.h>
#include <libbluray/overlay.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tamber::test {

class BlurayPlayer {
public:
    explicit BlurayPlayer(const std::filesystem::path& disc) : bd_(bd_open(disc.c_str(), nullptr), bd_close) {
        current() = this;
        bd_set_debug_handler([](const char* message) {
            if (current()) current()->log.emplace_back(message);
        });
        if (!bd_) return;
        bd_register_overlay_proc(bd_.get(), this, [](void* handle, const BD_OVERLAY* const o) {
            auto* self = static_cast<BlurayPlayer*>(handle);
            if (!o || o->cmd != BD_OVERLAY_DRAW || !o->img) return;
            ++(o->plane == BD_OVERLAY_IG ? self->menuDraws : self->subtitleDraws);
        });
        // Subtitles too are decoded by libbluray, as players that show its overlays have it do.
        bd_set_player_setting(bd_.get(), BLURAY_PLAYER_SETTING_DECODE_PG, 1);
        playing_ = bd_play(bd_.get()) == 1;
    }
    BlurayPlayer(const BlurayPlayer&) = delete;
    BlurayPlayer& operator=(const BlurayPlayer&) = delete;
    ~BlurayPlayer() {
        bd_.reset();
        if (current() == this) current() = nullptr;
    }

    bool playing() const { return playing_; }
    BLURAY* bd() const { return bd_.get(); }

    // Reads on until `until` holds (true) or the rounds are spent, the disc stops or nothing
    // comes for a long while (false).
    bool run(const std::function<bool()>& until, int rounds = 20000) {
        std::vector<unsigned char> buffer(6144 * 8);
        for (int quiet = 0; rounds-- > 0 && quiet < 200;) {
            BD_EVENT event{};
            const int n = bd_read_ext(bd_.get(), buffer.data(), int(buffer.size()), &event);
            take(event);
            while (bd_get_event(bd_.get(), &event)) take(event);
            if (until && until()) return true;
            if (n < 0) return false;
            quiet = n == 0 && event.event == BD_EVENT_NONE ? quiet + 1 : 0;
        }
        return false;
    }

    // Runs until the menu (or an opened pop-up) has drawn its buttons.
    bool untilMenuDrawn() {
        const int before = menuDraws;
        return run([&] { return menuDraws > before; });
    }

    void press(std::uint32_t key) { bd_user_input(bd_.get(), -1, key); }

    // Runs until playlist `n` has started.
    bool untilPlaylist(int n) {
        const std::size_t from = playlists.size();
        return run([&] {
            for (std::size_t k = from; k < playlists.size(); ++k)
                if (playlists[k] == n) return true;
            return false;
        });
    }

    std::vector<int> playlists;  // in the order they started
    std::map<int, std::vector<int>> chapters;  // each chapter event, by the playlist playing
    std::vector<int> errors;     // BD_EVENT_ERROR parameters
    std::vector<std::string> log;
    int title = -1;  // the title number the player says it plays: 0 the top menu, 1 … N
    int menuDraws = 0;
    int subtitleDraws = 0;
    bool popUpOffered = false;

private:
    static BlurayPlayer*& current() {
        static BlurayPlayer* player = nullptr;
        return player;
    }

    void take(const BD_EVENT& event) {
        switch (event.event) {
        case BD_EVENT_PLAYLIST: playlists.push_back(int(event.param)); break;
        case BD_EVENT_CHAPTER: chapters[playlists.empty() ? 0 : playlists.back()].push_back(int(event.param)); break;
        case BD_EVENT_POPUP: popUpOffered = event.param == 1; break;
        case BD_EVENT_TITLE: title = int(event.param); break;
        case BD_EVENT_ERROR: errors.push_back(int(event.param)); break;
        default: break;
        }
    }

    std::unique_ptr<BLURAY, decltype(&bd_close)> bd_;
    bool playing_ = false;
};

} // namespace tamber::test
#endif
