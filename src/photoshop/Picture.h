#pragma once
// Allocating the pictures the reader fills.
#include <QImage>

#include <cstdint>

namespace tamber::PSDReader {

// An uninitialised premultiplied RGBA picture; null when the memory cannot be had. Large ones
// ask the kernel for huge pages: filling a fresh picture is otherwise dominated by page faults.
QImage newPicture(std::int64_t w, std::int64_t h);

} // namespace tamber::PSDReader
