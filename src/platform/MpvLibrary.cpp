// libmpv is loaded when the windows open (on a thread of its own) or when a player first starts,
// never with the program: it brings some two hundred libraries of its own (every codec, X11,
// Wayland, PipeWire), and loading them took longer than most command-line runs have work to do. The functions the players call are defined
// here and forward to the library once it is open; they are hidden, so nothing outside this
// program ever binds to them. Without the library mpv_create answers nothing, which the players
// already take as a player that cannot start.
#include "platform/MpvPlayer.h"

#pragma GCC visibility push(hidden)
#include <mpv/client.h>
#include <mpv/render.h>
#pragma GCC visibility pop

#include <dlfcn.h>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Whether the library is open, and what waits for it to open.
struct Opening {
    std::mutex mutex;
    bool open = false;
    std::vector<std::function<void()>> waiting;
};

Opening& opening() {
    static Opening* const shared = new Opening;
    return *shared;
}

void* library() {
    static void* const handle = [] {
        // The library's major version follows its interface's, so the headers name the file.
        const std::string name = "libmpv.so." + std::to_string(MPV_CLIENT_API_VERSION >> 16);
        void* opened = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!opened) return opened;
        std::vector<std::function<void()>> waiting;
        {
            std::lock_guard hold(opening().mutex);
            opening().open = true;
            waiting.swap(opening().waiting);
        }
        for (auto& then : waiting) then();
        return opened;
    }();
    return handle;
}

// The library's function of that name; every caller but mpv_create holds a handle, so the
// library is open whenever they run.
template <typename Function> Function* loaded(const char* name) {
    void* lib = library();
    return lib ? reinterpret_cast<Function*>(::dlsym(lib, name)) : nullptr;
}

} // namespace

namespace {

// The load ahead: whether it has been asked for and has ended, and what waits for its end.
struct Ahead {
    std::mutex mutex;
    bool asked = false;
    bool ended = false;
    std::vector<std::function<void()>> waiting;
};

Ahead& ahead() {
    static Ahead* const shared = new Ahead;
    return *shared;
}

} // namespace

void tamber::MpvPlayer::loadLibraryAhead() {
    {
        std::lock_guard hold(ahead().mutex);
        ahead().asked = true;
    }
    // At the windows' own priority: while it maps and binds the libraries the loader holds a
    // lock that every new thread of the program waits for, so a load held back would hold the
    // windows back with it.
    static std::future<void> loading = std::async(std::launch::async, [] {
        library();
        std::vector<std::function<void()>> waiting;
        {
            std::lock_guard hold(ahead().mutex);
            ahead().ended = true;
            waiting.swap(ahead().waiting);
        }
        for (auto& then : waiting) then();
    });
}

bool tamber::MpvPlayer::afterLoadAhead(std::function<void()> then) {
    std::lock_guard hold(ahead().mutex);
    if (!ahead().asked || ahead().ended) return false;
    ahead().waiting.push_back(std::move(then));
    return true;
}

bool tamber::MpvPlayer::afterLibraryOpens(std::function<void()> then) {
    std::lock_guard hold(opening().mutex);
    if (opening().open) return false;
    opening().waiting.push_back(std::move(then));
    return true;
}

#define TAMBER_MPV_FUNCTION(name) static auto* const real = loaded<decltype(::name)>(#name)

extern "C" {

mpv_handle* mpv_create() {
    TAMBER_MPV_FUNCTION(mpv_create);
    return real ? real() : nullptr;
}
int mpv_initialize(mpv_handle* ctx) {
    TAMBER_MPV_FUNCTION(mpv_initialize);
    return real(ctx);
}
void mpv_terminate_destroy(mpv_handle* ctx) {
    TAMBER_MPV_FUNCTION(mpv_terminate_destroy);
    real(ctx);
}
int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data) {
    TAMBER_MPV_FUNCTION(mpv_set_option_string);
    return real(ctx, name, data);
}
int mpv_set_property_string(mpv_handle* ctx, const char* name, const char* data) {
    TAMBER_MPV_FUNCTION(mpv_set_property_string);
    return real(ctx, name, data);
}
int mpv_get_property(mpv_handle* ctx, const char* name, mpv_format format, void* data) {
    TAMBER_MPV_FUNCTION(mpv_get_property);
    return real(ctx, name, format, data);
}
char* mpv_get_property_string(mpv_handle* ctx, const char* name) {
    TAMBER_MPV_FUNCTION(mpv_get_property_string);
    return real(ctx, name);
}
int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format) {
    TAMBER_MPV_FUNCTION(mpv_observe_property);
    return real(mpv, reply_userdata, name, format);
}
int mpv_command(mpv_handle* ctx, const char** args) {
    TAMBER_MPV_FUNCTION(mpv_command);
    return real(ctx, args);
}
int mpv_command_ret(mpv_handle* ctx, const char** args, mpv_node* result) {
    TAMBER_MPV_FUNCTION(mpv_command_ret);
    return real(ctx, args, result);
}
void mpv_free_node_contents(mpv_node* node) {
    TAMBER_MPV_FUNCTION(mpv_free_node_contents);
    real(node);
}
void mpv_free(void* data) {
    TAMBER_MPV_FUNCTION(mpv_free);
    real(data);
}
mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout) {
    TAMBER_MPV_FUNCTION(mpv_wait_event);
    return real(ctx, timeout);
}
void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void* d), void* d) {
    TAMBER_MPV_FUNCTION(mpv_set_wakeup_callback);
    real(ctx, cb, d);
}
int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params) {
    TAMBER_MPV_FUNCTION(mpv_render_context_create);
    return real(res, mpv, params);
}
void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn callback,
                                            void* callback_ctx) {
    TAMBER_MPV_FUNCTION(mpv_render_context_set_update_callback);
    real(ctx, callback, callback_ctx);
}
uint64_t mpv_render_context_update(mpv_render_context* ctx) {
    TAMBER_MPV_FUNCTION(mpv_render_context_update);
    return real(ctx);
}
int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params) {
    TAMBER_MPV_FUNCTION(mpv_render_context_render);
    return real(ctx, params);
}
void mpv_render_context_free(mpv_render_context* ctx) {
    TAMBER_MPV_FUNCTION(mpv_render_context_free);
    real(ctx);
}

} // extern "C"
