#pragma once
// The Video CD's raw image: every sector from LSN 0 to the end of the last track, written once in
// LSN order through a buffer of 512 sectors, so memory stays the same whatever the disc's length.
#include "model/ByteWriter.h"
#include "vcd/ISO9660.h"
#include "vcd/VCDLayout.h"

#include <filesystem>
#include <vector>

namespace tamber {

class JobContext;

namespace VCDAuthor {

struct BinImage {
    std::filesystem::path file;
    ISO9660 iso;
    Bytes info, entries, lot, psd;
    Layout layout;
};

// Replaces the file with the image. Every 2000 sectors it reports "Writing the Video CD" and
// tests the context's cancelled flag. Throws BuildError: cancelled; tool when a file cannot be
// opened, read or written, or when an encoded file ends before its measured packs.
void writeBin(const BinImage& image, JobContext& ctx);

} // namespace VCDAuthor
} // namespace tamber
