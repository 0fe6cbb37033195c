// The IFO files we write, judged by libdvdread: a one-title, two-chapter title set without
// menus must open cleanly and read back as written.
#include "dvd/IFOWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#ifdef TAMBER_HAVE_DVDREAD
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

using namespace tamber;

namespace {

// The bounds are inclusive, and lastVOBU is the start sector of the final VOBU. With ten-sector
// VOBUs that is nine before the end: last 649 gives 640, so a cell passed here must end on a VOBU
// boundary.
DVDCell cell(int id, int first, int last, double seconds) {
    DVDCell c;
    c.cellID = id;
    c.first = first;
    c.lastVOBU = last - 9;
    c.last = last;
    c.seconds = seconds;
    return c;
}

// Both information files in memory, with the length the title VOB must have on disc. writeFolder
// needs that count because the VOB itself is not built here.
struct Disc {
    Bytes vmg;
    Bytes vts;
    int titleSectors = 0;
};

// Two chapters of 12.5 s and 20 s, VOBUs every 10 sectors and half second.
Disc oneTitleTwoChapters() {
    IFOWriter::TitleSet set;
    set.attrs.pal = true;
    set.attrs.titleSounds = {{"en", false}};
    set.attrs.titleSubtitles = {"de"};
    DVDPGC title;
    // Cell bounds have to agree with the VOBU list below: the second cell starts at sector 250,
    // which is VOBU 25 at 12.5 s.
    title.cells = {cell(1, 0, 249, 12.5), cell(2, 250, 649, 20)};
    title.cells[0].firstOfVOB = true;
    // Programs hold the one-based number of their first cell, so both cells open a chapter.
    title.programs = {1, 2};
    title.entry = 0x81;
    title.audioStreams = 1;
    title.subtitleStreams = 1;
    title.post = {DVDCmd::exit};
    set.titles = {title};
    set.titleCells = title.cells;
    std::vector<IFOWriter::VOBUTime> times;
    // 65 VOBUs of ten sectors fill the 650 sectors, and 65 half seconds make 32.5 s, the sum of
    // both cells.
    for (int i = 0; i < 65; ++i) {
        set.titleVOBUs.push_back(10 * i);
        times.push_back({10 * i, 0.5 * i});
    }
    set.titleVOBUTimes = {times};
    set.titleSectors = 650;

    Disc disc;
    disc.vts = IFOWriter::vtsIFO(set);
    disc.titleSectors = set.titleSectors;
    IFOWriter::VTSInfo info;
    info.menu = set.attrs;
    info.title = set.attrs;
    // The set occupies its IFO, an equally long backup and the title VOB; without menus nothing
    // else counts.
    info.sectors = int(2 * disc.vts.size() / 2048) + set.titleSectors;
    // The title entry reads two chapters, title set 1, title 1 in that set. nullopt lets the
    // writer place the title set right behind the manager's own two files, and the empty last list
    // means no manager menus.
    disc.vmg = IFOWriter::vmgIFO({{2, 1, 1}}, {info}, std::nullopt, {DVDCmd::set(0, 0), DVDCmd::jumpTT(1)}, {});
    return disc;
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // Built from a range, the string keeps zero bytes that a C string would end at.
    test::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// A VIDEO_TS folder with both IFOs, their backups and a blank title VOB (the VOB writer's
// output is not needed to read the information files).
void writeFolder(const std::filesystem::path& root, const Disc& disc) {
    auto folder = root / "VIDEO_TS";
    std::filesystem::create_directories(folder);
    writeBytes(folder / "VIDEO_TS.IFO", disc.vmg);
    writeBytes(folder / "VIDEO_TS.BUP", disc.vmg);
    writeBytes(folder / "VTS_01_0.IFO", disc.vts);
    writeBytes(folder / "VTS_01_0.BUP", disc.vts);
    writeBytes(folder / "VTS_01_1.VOB", Bytes(size_t(disc.titleSectors) * 2048, 0));
}

#ifdef TAMBER_HAVE_DVDREAD
// Everything libdvdread complains about while reading: any failed consistency check.
void collect(void* sink, dvd_logger_level_t level, const char* format, va_list args) {
    // Informational and debug messages are dropped, since whatever reaches the sink after opening
    // fails the test.
    if (level != DVD_LOGGER_LEVEL_ERROR && level != DVD_LOGGER_LEVEL_WARN) return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    // sink is the first argument of DVDOpen2, so it must point to a vector of strings that
    // outlives the reader.
    static_cast<std::vector<std::string>*>(sink)->push_back(line);
}
#endif

} // namespace

TEST(IFOReader, LibdvdreadReadsTheTitleSet) {
#ifndef TAMBER_HAVE_DVDREAD
    GTEST_SKIP() << "libdvdread is not installed";
#else
    test::TempDir dir;
    Disc disc = oneTitleTwoChapters();
    writeFolder(dir.path(), disc);

    std::vector<std::string> complaints;
    dvd_logger_cb logger{collect};
    dvd_reader_t* dvd = DVDOpen2(&complaints, &logger, dir.path().c_str());
    ASSERT_NE(dvd, nullptr);
    complaints.clear(); // opening only reports that no CSS library is present
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    ifo_handle_t* vts = ifoOpen(dvd, 1);
    ASSERT_NE(vmg, nullptr);
    ASSERT_NE(vts, nullptr);

    EXPECT_EQ(vmg->vmgi_mat->vmg_nr_of_title_sets, 1);
    ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 1);
    const title_info_t& title = vmg->tt_srpt->title[0];
    EXPECT_EQ(title.nr_of_ptts, 2);
    EXPECT_EQ(title.title_set_nr, 1);
    EXPECT_EQ(title.vts_ttn, 1);
    EXPECT_EQ(title.title_set_sector, 2 * disc.vmg.size() / 2048);
    ASSERT_NE(vmg->first_play_pgc, nullptr);
    ASSERT_NE(vmg->first_play_pgc->command_tbl, nullptr);
    EXPECT_EQ(vmg->first_play_pgc->command_tbl->nr_of_pre, 2);
    EXPECT_EQ(vmg->vts_atrt->nr_of_vtss, 1);
    EXPECT_EQ(vmg->pgci_ut, nullptr) << "no manager menus";

    ASSERT_EQ(vts->vts_ptt_srpt->nr_of_srpts, 1);
    ASSERT_EQ(vts->vts_ptt_srpt->title[0].nr_of_ptts, 2);
    EXPECT_EQ(vts->vts_ptt_srpt->title[0].ptt[1].pgcn, 1);
    EXPECT_EQ(vts->vts_ptt_srpt->title[0].ptt[1].pgn, 2);
    ASSERT_EQ(vts->vts_pgcit->nr_of_pgci_srp, 1);
    EXPECT_EQ(vts->vts_pgcit->pgci_srp[0].entry_id, 0x81);
    const pgc_t* pgc = vts->vts_pgcit->pgci_srp[0].pgc;
    EXPECT_EQ(pgc->nr_of_programs, 2);
    ASSERT_EQ(pgc->nr_of_cells, 2);
    EXPECT_EQ(pgc->program_map[1], 2);
    // Times are BCD, so 32 seconds read as 0x32. The half second is 12.5 frames at 25 fps and
    // comes back as 12; the top two bits of frame_u carry the rate.
    EXPECT_EQ(pgc->playback_time.second, 0x32) << "32.5 s";
    EXPECT_EQ(pgc->playback_time.frame_u, 0x40 | 0x12) << "25 fps, frame 12";
    EXPECT_EQ(pgc->cell_playback[1].first_sector, 250u);
    EXPECT_EQ(pgc->cell_playback[1].last_vobu_start_sector, 640u);
    EXPECT_EQ(pgc->cell_playback[1].last_sector, 649u);
    EXPECT_EQ(pgc->cell_position[1].vob_id_nr, 1);
    EXPECT_EQ(pgc->cell_position[1].cell_nr, 2);
    EXPECT_EQ(pgc->command_tbl->nr_of_post, 1);
    // The top bit marks a stream as present; the stream number below it is 0.
    EXPECT_EQ(pgc->audio_control[0], 0x8000);
    EXPECT_EQ(pgc->subp_control[0], 0x80000000u);
    EXPECT_EQ(vts->vtsi_mat->nr_of_vts_audio_streams, 1);
    EXPECT_EQ(vts->vtsi_mat->nr_of_vts_subp_streams, 1);
    EXPECT_EQ(vts->vtsi_mat->vts_subp_attr[0].lang_code, ('d' << 8) | 'e');

    ASSERT_NE(vts->vts_c_adt, nullptr);
    EXPECT_EQ(vts->vts_c_adt->nr_of_vobs, 1);
    EXPECT_EQ(vts->vts_c_adt->cell_adr_table[1].start_sector, 250u);
    ASSERT_NE(vts->vts_vobu_admap, nullptr);
    EXPECT_EQ(vts->vts_vobu_admap->vobu_start_sectors[64], 640u);
    ASSERT_NE(vts->vts_tmapt, nullptr);
    // With one-second units, entry 0 stands for second 1, where the third VOBU starts at sector
    // 20. The last VOBU starts at 32 s, hence 32 entries.
    EXPECT_EQ(vts->vts_tmapt->tmap[0].tmu, 1);
    EXPECT_EQ(vts->vts_tmapt->tmap[0].nr_of_entries, 32);
    EXPECT_EQ(vts->vts_tmapt->tmap[0].map_ent[0], 20u);
    EXPECT_EQ(vts->menu_c_adt, nullptr);

    // Both handles belong to the reader, so they are closed before it.
    ifoClose(vts);
    ifoClose(vmg);
    DVDClose(dvd);
    for (const auto& complaint : complaints) ADD_FAILURE() << complaint;
#endif
}

TEST(IFOReader, LsdvdListsTheTitle) {
    if (!test::haveTool("lsdvd")) GTEST_SKIP() << "lsdvd is not installed";
    test::TempDir dir;
    writeFolder(dir.path(), oneTitleTwoChapters());
    // The -c option adds the chapter lines looked for below.
    auto result = test::run({"lsdvd", "-c", dir.path().string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // lsdvd shows frames as hundredths: 12 frames at 25 fps are .480.
    for (const char* line : {"Title: 01, Length: 00:00:32.480 Chapters: 02, Cells: 02, Audio streams: 01, Subpictures: 01",
                             "Chapter: 01, Length: 00:00:12.480, Start Cell: 01",
                             "Chapter: 02, Length: 00:00:20.000, Start Cell: 02"})
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
}
