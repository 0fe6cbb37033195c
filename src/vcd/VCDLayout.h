#pragma once
// Where everything lies on a Video CD: the records of the MPEG tracks and the menu stills with
// their sector positions, and the fixed numbers of the layout. Sector numbers are logical (LSN):
// 0-based positions of 2352-byte sectors in the bin file.
#include "vcd/CDSector.h"

#include <filesystem>
#include <vector>

namespace tamber::VCDAuthor {

inline constexpr int videoRate = 1'150'000;    // bit/s of every Video CD encode
inline constexpr int packBytes = CDSector::form2Bytes;  // one MPEG pack: the user data of a form-2 sector
inline constexpr int itemSectors = 150;        // one segment play item; also a track's pre-gap
inline constexpr int discTimeOffset = 150;     // between an LSN and its disc time
inline constexpr int frontMargin = 30;         // empty sectors between pre-gap and first pack
inline constexpr int rearMargin = 45;          // empty sectors after a track's last pack
inline constexpr int infoLSN = 150;
inline constexpr int entriesLSN = 151;
inline constexpr int lotLSN = 152;
inline constexpr int psdLSN = 184;
inline constexpr int fewestPSDSectors = 41;    // keeps the segment area at LSN 225 or above
inline constexpr int lowestTrackLSN = 300;
inline constexpr int mostEntryPoints = 500;
inline constexpr int mostLabelCharacters = 32;

// One entry point: the CD track number (2 for the first video) and the LSN of its pack.
struct EntryPoint {
    int track = 0;
    int lsn = 0;
    friend bool operator==(const EntryPoint&, const EntryPoint&) = default;
};

// One MPEG track, one per media item in project order; its CD track number is its position + 2.
struct Track {
    std::filesystem::path mpeg;   // avseqN.mpg in the work folder
    int packs = 0;
    int start = 0;                // first of its 150 pre-gap sectors (the cue sheet's INDEX 00)
    std::vector<int> entryLSNs;   // ascending, each once: start + 180 and the chapter starts
    bool pal = false;
    std::vector<int> chapterLSNs; // one per chapter in chapter order, repeats kept

    int firstPack() const { return start + itemSectors + frontMargin; }
    // The start of the track that follows this one.
    int next() const { return firstPack() + packs + rearMargin; }
};

// One menu still, one per menu in project order.
struct Segment {
    std::filesystem::path mpeg;   // itemN.mpg in the work folder
    int packs = 0;
    int first = 0;                // 0-based number of its first segment play item
    int count = 0;                // segment play items it takes
    int start = 0;                // its first sector
};

// Segment play items a still of that many packs takes: packs / 150 taken upwards, at least 1.
inline int itemCount(int packs) { return packs > itemSectors ? (packs + itemSectors - 1) / itemSectors : 1; }
// Sectors kept for PSD.VCD: its bytes / 2048 taken upwards, at least 1.
inline int psdSectors(long long psdLength) { return psdLength > 2048 ? int((psdLength + 2047) / 2048) : 1; }
// The first sector of the segment area.
inline int segStart(int psdSectorCount) {
    return psdLSN + (psdSectorCount > fewestPSDSectors ? psdSectorCount : fewestPSDSectors);
}
// The first sector of the first MPEG track, after the segment area ending at segmentsEnd.
inline int trackArea(int segmentsEnd) { return segmentsEnd > lowestTrackLSN ? segmentsEnd : lowestTrackLSN; }

// Where everything lies on the disc, in sectors.
struct Layout {
    int psdSectors = 1;
    int segStart = 0;
    int end = 0;    // the first sector of the first MPEG track
    int total = 0;  // sectors on the disc
    std::vector<Segment> segments;
    std::vector<Track> tracks;
    std::vector<EntryPoint> entries;
};

} // namespace tamber::VCDAuthor
