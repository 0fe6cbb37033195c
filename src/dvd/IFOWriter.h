#pragma once
// The bytes of the DVD-Video information files: VTS_nn_0.IFO per title set and VIDEO_TS.IFO.
// Every table starts on a sector boundary and is zero-padded to whole sectors; all fields are
// big-endian; sector numbers inside an IFO count from the IFO's first sector.
#include "dvd/DVDAttributes.h"
#include "dvd/DVDPGC.h"
#include "model/ByteWriter.h"

#include <optional>
#include <vector>

namespace tamber {

struct IFOWriter {
    struct VOBUTime {
        int sector = 0;
        double seconds = 0; // start time within the title
    };

    // Everything one title set's IFO needs.
    struct TitleSet {
        std::vector<DVDPGC> titles;             // one per title, in title order
        std::vector<DVDPGC> menus;              // the menu domain's chains
        std::vector<DVDCell> titleCells;        // every cell of the title VOBs, any order
        std::vector<DVDCell> menuCells;         // every cell of the menu VOB, any order
        std::vector<int> titleVOBUs;            // sector of every VOBU, in order
        std::vector<int> menuVOBUs;
        std::vector<std::vector<VOBUTime>> titleVOBUTimes; // per title, every VOBU with its start
        int menuSectors = 0;                    // size of the menu VOB
        int titleSectors = 0;                   // size of all title VOB files
        DVDAttributes attrs;                    // the menus, and the titles when titleAttrs is absent
        bool menuHasSPU = false;
        std::optional<DVDAttributes> titleAttrs;
        int ifoPad = 0;                         // extra zero sectors at the IFO's end (layer break)
    };

    // What VIDEO_TS.IFO needs of a title set.
    struct VTSInfo {
        DVDAttributes menu;
        bool menuHasSPU = false;
        DVDAttributes title;
        int sectors = 0; // the whole title set: IFO, VOB files and BUP
    };

    // One title of the disc, in title order.
    struct Title {
        int chapters = 1;
        int vts = 1;      // title set number
        int vtsTitle = 1; // title number within the set
    };

    static Bytes vtsIFO(const TitleSet& set);
    // firstStart: sector of title set 1 from the start of VIDEO_TS.IFO; absent = right after
    // VIDEO_TS.IFO and VIDEO_TS.BUP. Needs at least one title set.
    static Bytes vmgIFO(const std::vector<Title>& titles, const std::vector<VTSInfo>& titleSets,
                        std::optional<int> firstStart, const DVDProgram& firstPlay,
                        const std::vector<DVDPGC>& managerPGCs);

    static Bytes pgc(const DVDPGC& chain, bool pal);
    static Bytes pgcTable(const std::vector<DVDPGC>& chains, bool pal);
    static Bytes cellAddressTable(std::vector<DVDCell> cells);
    static Bytes vobuMap(const std::vector<int>& sectors);
    static Bytes sectors(Bytes bytes);
};

} // namespace tamber
