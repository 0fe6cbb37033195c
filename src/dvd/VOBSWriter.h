#pragma once
// Copies analysed program streams into the VOB files of one VOB set (a title set's menus or its
// titles), filling every navigation pack on the way, and reports each cell's sector addresses.
#include "dvd/Highlight.h"
#include "platform/StreamFile.h"
#include "dvd/VOBStream.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamber {

// One cell of a stream: the VOBUs [lower, upper) that form it.
struct CellPlan {
    struct Range {
        std::size_t lower = 0, upper = 0;
    };
    Range vobuRange;
    int cellID = 1;
    int still = 0; // carried into the IFO by the title-set writer
    std::optional<Highlight> highlight;
};

class VOBSWriter {
public:
    // Sector addresses relative to the first sector of this writer's first file.
    struct CellAddress {
        std::int64_t first = 0;    // the cell's first NAV pack
        std::int64_t lastVOBU = 0; // NAV pack of its last VOBU
        std::int64_t last = 0;     // its last pack
        std::vector<std::int64_t> vobuSectors;
    };

    // A VTS file holds at most this many sectors (1 GiB less one sector).
    static constexpr std::int64_t fileLimit = 524287;

    // What the files hold: menus go into one file (name ending "0.VOB") that is never split,
    // titles into files of at most fileLimit sectors, numbered from 1.
    enum class Holds { titles, menus };

    // baseName is "VIDEO_TS" or a title set's prefix such as "VTS_03_".
    VOBSWriter(std::filesystem::path folder, std::string baseName, Holds holds, bool pal);

    std::vector<CellAddress> append(const VOBStream& stream, const std::vector<CellPlan>& cells,
                                    const std::function<void(double)>& progress = {});
    void close();

    std::int64_t sector() const { return sector_; }
    int fileIndex() const { return fileIndex_; }

private:
    void openNext();
    void write(const std::uint8_t* data, std::size_t length);

    std::filesystem::path folder_;
    std::string baseName_;
    Holds holds_;
    bool pal_;
    std::int64_t sector_ = 0;
    std::optional<StreamFile> file_;
    int fileIndex_ = 0;
    std::int64_t fileSectors_ = 0;
};

} // namespace tamber
