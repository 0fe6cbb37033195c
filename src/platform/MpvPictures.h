#pragma once
// The pictures of one mpv handle, drawn by libmpv's software renderer into pictures of the size
// the view asks for. mpv's update callback only wakes our drawing thread; the thread draws the
// current frame and posts it, tagged with the size and the file it was drawn for, to the owner's
// thread. Private to MpvPlayer.
#include <QImage>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

namespace tamber {

class MpvPictures {
public:
    // What the drawing thread hands over: the picture, the size it was drawn at and the file
    // generation it belongs to. Called on the drawing thread; the callee posts it on.
    using Deliver = std::function<void(QImage picture, QSize size, std::uint64_t generation)>;

    // Made after mpv_initialize on a handle whose output is "libmpv"; throws nothing, and
    // `ready()` says whether libmpv gave a render context.
    MpvPictures(mpv_handle* mpv, Deliver deliver);
    // Stops the drawing thread and frees the render context (before the handle goes).
    ~MpvPictures();
    // Stops the drawing thread only: nothing is delivered once this returns. Freeing the context
    // waits for mpv's video threads to end, which the owner may leave to another thread.
    void stopDrawing();
    MpvPictures(const MpvPictures&) = delete;
    MpvPictures& operator=(const MpvPictures&) = delete;

    bool ready() const { return context_ != nullptr; }
    // The size of the pictures to draw from now on (the current frame is drawn again at it).
    void setSize(QSize size);
    // A new file starts: pictures drawn from now on carry this generation.
    void setGeneration(std::uint64_t generation);

private:
    void run();
    QImage draw(QSize size);

    mpv_render_context* context_ = nullptr;
    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool update_ = false;
    bool resized_ = false;
    bool stop_ = false;
    QSize size_;
    std::uint64_t generation_ = 0;
    std::thread thread_;
};

} // namespace tamber
