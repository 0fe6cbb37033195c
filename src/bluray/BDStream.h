#pragma once
// One elementary stream of a Blu-ray clip as the clip information and the playlist's stream
// table describe it.
#include "model/ByteWriter.h"

#include <string>

namespace tamber {

struct BDStream {
    // The playlist's stream table lists streams in this order of kinds.
    enum class Kind { video, audio, pg, ig };

    int pid = 0;
    int codingType = 0;  // 0x02 MPEG-2, 0x1B H.264, 0x24 HEVC, 0x80 LPCM, 0x81 AC-3, 0x90 PG, 0x91 IG
    Kind kind = Kind::video;
    int format = 0;      // video format code, or the audio presentation type
    int rate = 0;        // frame-rate code, or the audio sampling-frequency code
    int aspect = 0;      // video aspect-ratio code
    bool hdr = false;    // the clip information carries the dynamic-range byte (4K streams)
    bool hdr10 = false;  // HDR10 rather than standard dynamic range
    std::string lang;    // ISO 639-2 code of audio, subtitle and menu-graphics streams

    // The coding information as the clip information carries it: the length byte L, then L bytes.
    Bytes attributes(int length) const;
    // The 6 bytes of coding information in the playlist's stream table.
    Bytes stnAttributes() const;
};

} // namespace tamber
