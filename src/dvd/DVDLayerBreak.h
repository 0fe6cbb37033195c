#pragma once
// Where layer 1 of a dual-layer DVD begins: at a cell start, on a 16-sector boundary, between
// sector 262,144 and the end of layer 0, with layer 0 at least as large as layer 1. Every sector
// here is an absolute sector of the final image.
#include "encode/BuildContext.h"
#include "udf/UDFLayout.h"
#include "dvd/IFOWriter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamber::DVDLayerBreak {

constexpr std::int64_t layerCapacity = 2085856;
constexpr std::int64_t discCapacity = 2 * layerCapacity;
constexpr std::int64_t lowestBreak = 262144;
constexpr std::int64_t alignment = 16;

using Layout = UDFLayout;

// A break at relative sector rel of title set v (from 0), once that set's IFO and BUP grow by
// pad sectors each.
struct Candidate {
    std::size_t v = 0;
    std::int64_t rel = 0;
    std::int64_t l0 = 0;
    std::int64_t pad = 0;
};

// "VIDEO_TS/VTS_nn_1.VOB", where title set n's title sectors begin.
std::string titleVOBKey(std::size_t n);

bool isValid(std::int64_t l0, std::int64_t totalSectors);

// The candidate with the smallest break among the given relative sectors of each title set
// (set order, then list order, decide ties); none when no sector gives a valid break.
std::optional<Candidate> best(const Layout& layout, const std::vector<std::vector<std::int64_t>>& relativeSectors);

// Lays the disc out as it stands.
using Layouter = std::function<Layout()>;

// A dry run of the image writer over the disc folder in VIDEO_TS order. Throws the writer's
// UDFError when the files cannot be laid out.
Layout layout(const BuildContext& ctx);
// Writes every IFO and BUP again from the title sets.
using RewriteIFOs = std::function<void(const std::vector<IFOWriter::TitleSet>&)>;
// Writes the whole disc again with one more cell at (title set number, relative sector).
using Rewrite = std::function<std::vector<IFOWriter::TitleSet>(int vts, std::int64_t sector)>;

// Finds the break of the disc just written and moves it into place: by padding one title set's
// IFO, or, when no title or cell start lies in range, by adding a cell at a VOBU and writing the
// disc again. None when the disc fits on one layer. Throws BuildError for a disc that is too big
// or too full to break where players need it, and with the writer's sentence when the dry run
// fails.
std::optional<std::int64_t> place(BuildContext& ctx, std::vector<IFOWriter::TitleSet>& sets,
                                  const RewriteIFOs& rewriteIFOs, const Rewrite& rewrite);
// The same over a given layout (tests inject theirs).
std::optional<std::int64_t> place(BuildContext& ctx, std::vector<IFOWriter::TitleSet>& sets,
                                  const RewriteIFOs& rewriteIFOs, const Rewrite& rewrite, const Layouter& layout);

struct Found {
    std::int64_t totalSectors = 0;
    std::optional<std::int64_t> layerBreak;
    std::optional<std::string> layoutError;  // the writer's sentence when the dry run failed
};

// For the check of a finished disc: its size and a valid break among the cell starts (relative
// to each title set's first title VOB sector, by title set number). The break the author
// recorded must be one of them; without one, the smallest valid start. Never throws: a failed
// dry run comes back as its sentence.
Found check(const BuildContext& ctx, const std::map<int, std::vector<std::int64_t>>& cellStarts,
            std::optional<std::int64_t> recorded);
Found check(const BuildContext& ctx, const std::map<int, std::vector<std::int64_t>>& cellStarts,
            std::optional<std::int64_t> recorded, const Layouter& layout);

} // namespace tamber::DVDLayerBreak
