#pragma once
// A Blu-ray playlist (".mpls"): its play items, each with the stream table that the
// stream-selection commands count in, and its chapter marks.
#include "bluray/BDStream.h"
#include "model/ByteWriter.h"

#include <vector>

namespace tamber::BDFiles {

struct PlayItem {
    int clip = 0;          // clip number; its files are named "%05d"
    int inTime = 0;        // 45 kHz
    int outTime = 0;       // 45 kHz
    int still = 0;         // after the item: 0 none, 1 for stillSeconds, 2 until the viewer acts
    int stillSeconds = 0;  // used when still is 1
};

// A mark: the index of its play item and its time (45 kHz). An entry mark is a chapter; a link
// point is a place commands can reach that players do not list as a chapter.
struct Mark {
    int item = 0;
    int time = 0;
    bool link = false;
};

// The bytes of a playlist. Every item carries the same stream table, built from streams.
Bytes playlist(const std::vector<PlayItem>& items, const std::vector<BDStream>& streams, const std::vector<Mark>& marks,
               bool uhd);

} // namespace tamber::BDFiles
