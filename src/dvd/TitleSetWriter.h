#pragma once
// Lays the analysed titles and menus out as a DVD-Video disc: the VOB files of every title set
// with titles cut into cells at their chapters, the program chains of menus and titles with
// their commands, and the IFO and BUP files. The DVD author makes one per build; the layer break
// may run it again with a split, or have only the IFO files written again.
#include "encode/BuildContext.h"
#include "dvd/DVDNavigation.h"
#include "dvd/Highlight.h"
#include "dvd/IFOWriter.h"
#include "dvd/VOBSWriter.h"
#include "dvd/VOBStream.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tamber {

class TitleSetWriter {
public:
    // What the driver has made before the first write; a second write reuses it unchanged.
    struct Inputs {
        std::vector<VOBStream> titles;                  // by media index
        std::vector<VOBStream> menus;                   // by menu index
        std::vector<std::optional<Highlight>> highlights; // by menu index
        std::array<std::uint32_t, 16> titlePalette{};
        DVDAttributes menuAttrs;                        // title set 1's menu domain
        bool menuHasSPU = false;
        std::vector<std::vector<int>> sets;             // media indices of each title set
        std::filesystem::path videoTS;
    };

    // A cell must begin at this sector (relative to the set's first title VOB sector).
    struct Split {
        int vts = 1;
        std::int64_t sector = 0;
    };

    // A DVD program chain holds at most this many pre- and post-commands together.
    static constexpr std::size_t commandLimit = 128;

    TitleSetWriter(BuildContext& ctx, std::shared_ptr<const DVDNavigation> nav, Inputs inputs);

    // Writes every VOB file, then every IFO and BUP, and returns the title sets.
    std::vector<IFOWriter::TitleSet> write(std::optional<Split> split);
    void writeIFOs(const std::vector<IFOWriter::TitleSet>& sets) const;
    DVDAttributes titleAttrs(const std::vector<int>& media) const;

private:
    void writeMenus(IFOWriter::TitleSet& set) const;
    void writeTitle(IFOWriter::TitleSet& set, VOBSWriter& writer, int m, int k, std::optional<Split> split, int vts);
    static DVDProgram titlePre(const MediaItem& item, DVDPGC& chain);
    void checkCommands(const IFOWriter::TitleSet& set) const;

    BuildContext& ctx_;
    const Project& project_;
    std::shared_ptr<const DVDNavigation> nav_;
    Inputs in_;
    bool pal_;
    std::int64_t totalPacks_ = 1;
    std::int64_t donePacks_ = 0;
};

// A menu's post-commands: a still menu waits (for ever, or its time-out then goes on); a moving
// menu plays again, counting its passes in GPRM4 when it has a time-out (the reset goes into pre).
DVDProgram menuPost(const DiscMenu& menu, bool still, const DVDNavigation& nav, DVDProgram& pre);

} // namespace tamber
