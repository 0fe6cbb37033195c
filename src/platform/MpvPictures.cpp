#include "platform/MpvPictures.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <cstdlib>
#include <optional>

namespace tamber {

namespace {

// libmpv's SIMD paths want the first pixel and every row on 64 bytes; anything less makes it copy
// the whole frame once more.
constexpr int alignment = 64;

// A picture whose rows and first pixel lie on 64 bytes, in the byte order "bgra" fills. mpv
// writes the fourth byte opaque for video without alpha, so the pixels are Qt's 32-bit RGB as
// they come and painting copies them straight; "bgr0" would leave that byte zero and need a
// pass over every pixel before Qt may paint it.
QImage alignedPicture(QSize size) {
    const qsizetype stride = (qsizetype(size.width()) * 4 + alignment - 1) / alignment * alignment;
    void* pixels = std::aligned_alloc(alignment, std::size_t(stride) * size.height());
    if (!pixels) return {};
    QImage picture(static_cast<uchar*>(pixels), size.width(), size.height(), stride, QImage::Format_RGB32,
                   [](void* data) { std::free(data); }, pixels);
    return picture;
}

} // namespace

MpvPictures::MpvPictures(mpv_handle* mpv, Deliver deliver) : deliver_(std::move(deliver)) {
    char sw[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, sw}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&context_, mpv, params) < 0) {
        context_ = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(
        context_,
        [](void* self) {
            auto* pictures = static_cast<MpvPictures*>(self);
            std::lock_guard lock(pictures->mutex_);
            pictures->update_ = true;
            pictures->wake_.notify_one();
        },
        this);
    thread_ = std::thread([this] { run(); });
}

MpvPictures::~MpvPictures() {
    if (!context_) return;
    stopDrawing();
    mpv_render_context_free(context_);
}

void MpvPictures::stopDrawing() {
    if (!context_ || !thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        wake_.notify_one();
    }
    thread_.join();
    mpv_render_context_set_update_callback(context_, nullptr, nullptr);
}

void MpvPictures::setSize(QSize size) {
    std::lock_guard lock(mutex_);
    if (size == size_) return;
    size_ = size;
    resized_ = true;
    wake_.notify_one();
}

void MpvPictures::setGeneration(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    generation_ = generation;
}

void MpvPictures::run() {
    // The generation a frame has come for: a new size is drawn again only once the file has a
    // frame, as libmpv draws nothing before that and the picture would stay empty.
    std::optional<std::uint64_t> framed;
    for (;;) {
        QSize size;
        std::uint64_t generation = 0;
        bool resized = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || update_ || resized_; });
            if (stop_) return;
            update_ = false;
            resized = resized_;
            resized_ = false;
            size = size_;
            generation = generation_;
        }
        // The update must be asked for after every callback, or libmpv stops calling it.
        const std::uint64_t flags = mpv_render_context_update(context_);
        if (flags & MPV_RENDER_UPDATE_FRAME)
            framed = generation;
        else if (!resized || framed != generation)
            continue;
        if (size.isEmpty()) continue;
        QImage picture = draw(size);
        if (!picture.isNull()) deliver_(std::move(picture), size, generation);
    }
}

QImage MpvPictures::draw(QSize size) {
    QImage picture = alignedPicture(size);
    if (picture.isNull()) return {};
    int pixels[2] = {size.width(), size.height()};
    std::size_t stride = std::size_t(picture.bytesPerLine());
    char format[] = "bgra";
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, pixels},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, picture.bits()},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(context_, params) < 0) return {};
    return picture;
}

} // namespace tamber
