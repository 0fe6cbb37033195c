// The Video CD author's work after encoding, on MPEG-1 streams given: measure each, find a
// chapter pack every 10 s, lay the disc out, make its navigation and file system, and write the
// bin image in one pass. Prints the image's sectors and this process's peak memory; for
// bench/vcd.sh.
#include "encode/BuildContext.h"
#include "model/Project.h"
#include "vcd/BinWriter.h"
#include "vcd/StreamScan.h"
#include "vcd/VCDAuthorDetail.h"
#include "vcd/VCDInfo.h"
#include "vcd/VCDPSD.h"

#include <iostream>
#include <sys/resource.h>

int main(int argc, char** argv) {
    using namespace tamber;
    using namespace tamber::VCDAuthor;
    if (argc < 3) {
        std::cerr << "usage: vcd_bench IMAGE.bin STREAM.mpg...\n";
        return 2;
    }
    try {
        Project project = Project::newProject("Bench", DiscFormat::vcd, TVStandard::pal, false);
        // Leaves the streams as the project's sole content, with no menus or playlists to lay out.
        project.menus = CowList<DiscMenu>();
        project.playlists = CowList<Playlist>();
        std::vector<MediaItem> media;
        std::vector<Track> tracks;
        std::vector<std::vector<std::optional<int>>> chapters;
        for (int i = 2; i < argc; ++i) {
            Track t;
            t.mpeg = argv[i];
            t.packs = packCount(t.mpeg);
            t.pal = true;
            std::vector<double> times;
            // A Video CD plays 75 sectors a second. 2250 packs last 30 s and get marks at 10 and
            // 20; the mark at 30 is left out because it would fall at the very end. A stream of 10
            // s or less gets none.
            for (int s = 10; s < t.packs / 75; s += 10) times.push_back(s);
            // Chapters, tracks and media each gain one entry per stream in the same order, so one
            // index means the same stream in all three.
            chapters.push_back(packsAt(t.mpeg, times));
            tracks.push_back(t);
            MediaItem item;
            item.name = "Stream " + std::to_string(i - 1);
            item.path = argv[i];
            media.push_back(item);
        }
        // The media and first play must be in the project before the PSD is built from it.
        project.media = CowList<MediaItem>(media);
        project.firstPlay = PlayTarget::playAll();

        const PSD psd(project);
        // The layout needs the PSD's length and the PSD's data needs the layout's sectors. So the
        // length is asked first, the disc laid out with it, and the data made last.
        const Layout layout = layOut(psd.length(), {}, tracks, chapters);
        std::vector<std::vector<int>> chapterLSNs;
        // Read from the layout's tracks, not the ones passed in, because the chapters' sectors are
        // known once the disc is laid out.
        for (const Track& t : layout.tracks) chapterLSNs.push_back(t.chapterLSNs);
        BinImage image;
        image.file = argv[1];
        // Filled before the info and the file system, which both take its size.
        image.psd = psd.data({}, layout.entries, chapterLSNs);
        image.info = infoVCD(project, "BENCH", layout.tracks, {}, (long long)image.psd.size(), psd.highestListID(),
                             layout.segStart);
        image.entries = entriesVCD(layout.entries);
        image.lot = psd.lot();
        image.iso = fileSystem(layout, "BENCH", (long long)image.psd.size());
        image.layout = layout;
        BuildContext ctx(project, "/tmp", "/tmp", [](const std::string&) {}, [](const std::string&, double) {});
        writeBin(image, ctx);

        rusage usage{};
        // Taken after the image is written, so the peak includes that pass. Linux gives ru_maxrss
        // in kilobytes.
        getrusage(RUSAGE_SELF, &usage);
        std::cout << "sectors=" << layout.total << " peak_kb=" << usage.ru_maxrss << "\n";
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
