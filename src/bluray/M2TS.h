#pragma once
// The tools that tidy and read a finished Blu-ray clip: a BDAV transport stream of 192-byte
// source packets (a 4-byte arrival-time header, then one 188-byte transport packet). Every
// operation streams the file in large blocks, so memory stays small whatever the clip's size.
// Errors of ours are BuildError::tool sentences naming the file; system read and write failures
// come through as std::system_error.
#include "bluray/BlurayStreamIDs.h"
#include "model/ByteSource.h"
#include "model/ByteWriter.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace tamber {

// One reading of a clip.
struct M2TSInfo {
    struct Entry {
        std::int64_t pts = 0;   // 90 kHz, of the video PES starting in the entry's packet
        std::int64_t spn = 0;   // the packet's 0-based position in the file
        std::int64_t size = 0;  // bytes up to the next video PES start (or the file's end)
    };

    std::int64_t packets = 0;   // complete 192-byte packets, good or bad
    int pmtPID = 0x0100;        // from the PAT's first programme
    int pcrPID = BlurayStreamID::video;    // from the first PMT
    int videoPID = BlurayStreamID::video;  // the first video entry of the first PMT
    std::int64_t firstPTS = 0;  // smallest and largest video PTS, 90 kHz
    std::int64_t lastPTS = 0;
    std::vector<Entry> entries;  // the video's random-access points, in file order
};

namespace M2TS {

// Reads the file once. Throws when it cannot be read, holds no video PTS or no entry point.
M2TSInfo scan(const std::filesystem::path& file);

// Drops every null packet and pads with fresh ones to a whole number of 32-packet aligned units,
// their arrival times spaced for the multiplex rate (bit/s). The file is replaced only once the
// new one is complete and on the disc: a failure leaves it as it was.
void compact(const std::filesystem::path& file, std::int64_t muxRate);

// Where a stream's arrival times come from: the multiplexer wrote them at the constant rate
// (padding with null packets), or it wrote at a variable rate and the times are given here, as
// the constant-rate multiplexer would have set them.
enum class Arrival { kept, assigned };

// A graphics stream put into a multiplex as it is written, one display set at a time (a title's
// pop-up menu): its packets go on PID 0x1400, declared as interactive graphics.
class GraphicsStream {
public:
    virtual ~GraphicsStream() = default;
    // Called once, with the PTS (90 kHz) of the stream's first picture, before any set.
    virtual void start(std::int64_t firstPTS) = 0;
    // The next display set as ".sup" records ("PG", PTS, DTS, type, length, body); empty after
    // the last.
    virtual Bytes next() = 0;
};

// The same as compact for a stream as it is written: reads the packets from `input` (a pipe from
// the multiplexer) to its end and writes `file` anew, so the null packets never reach the disk.
// With `streamType` (a PID and its type) it also does what setStreamType does, in the same pass.
// With Arrival::assigned the packets get their arrival times and clock references here, and the
// `graphics` (when given) join the stream in the same pass; the input's clock-only packets are
// dropped, so a stream timed once can be timed again with graphics added.
// The file takes its name only once whole: a failure leaves what stood there before. std::system_error
// or WriteError for the system's failures, BuildError for a broken stream.
void compactStream(ByteSource& input, const std::filesystem::path& file, std::int64_t muxRate,
                   const std::optional<std::pair<int, std::uint8_t>>& streamType = std::nullopt,
                   Arrival arrival = Arrival::kept, GraphicsStream* graphics = nullptr);
inline void compactStream(int input, const std::filesystem::path& file, std::int64_t muxRate,
                          const std::optional<std::pair<int, std::uint8_t>>& streamType = std::nullopt,
                          Arrival arrival = Arrival::kept, GraphicsStream* graphics = nullptr) {
    DescriptorSource source(input);
    compactStream(source, file, muxRate, streamType, arrival, graphics);
}

// Declares the stream on that PID with the new stream type in every programme map table, each
// table's CRC repaired. Replaces the file the same safe way as compact.
void setStreamType(const std::filesystem::path& file, int pid, std::uint8_t type);

// CRC-32/MPEG-2: no reflection, no final XOR; empty input gives 0xFFFFFFFF.
std::uint32_t crc32mpeg(const std::uint8_t* data, size_t size);
inline std::uint32_t crc32mpeg(const Bytes& bytes) { return crc32mpeg(bytes.data(), bytes.size()); }

} // namespace M2TS

} // namespace tamber
