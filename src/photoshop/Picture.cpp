/*
 * Allocates picture memory, leaving small pictures to QImage and handing larger ones a block that
 * QImage gives back through a callback.
 */
#include "photoshop/Picture.h"

#include <sys/mman.h>

#include <climits>
#include <cstdlib>

namespace tamber::PSDReader {

namespace {

constexpr std::size_t hugePage = std::size_t(2) << 20;

void release(void* memory) { std::free(memory); }

} // namespace

QImage newPicture(std::int64_t w, std::int64_t h) {
    // Dividing by 4 keeps the row length, w * 4 bytes, within an int.
    if (w < 1 || h < 1 || w > INT_MAX / 4 || h > INT_MAX) return {};
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    if (bytes < hugePage) return QImage(int(w), int(h), QImage::Format_RGBA8888_Premultiplied);
    // The size must be a multiple of the alignment: 4,000,000 bytes become 4,194,304, two huge
    // pages.
    const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    void* memory = std::aligned_alloc(hugePage, rounded);
    if (!memory) return {};
    madvise(memory, rounded, MADV_HUGEPAGE);
    QImage picture(static_cast<uchar*>(memory), int(w), int(h), qsizetype(w * 4), QImage::Format_RGBA8888_Premultiplied,
                   release, memory);
    if (picture.isNull()) std::free(memory);
    return picture;
}

} // namespace tamber::PSDReader
