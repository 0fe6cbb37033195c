// Turns one Video CD MPEG stream into raw form-2 sectors (each pack classified by its stream id)
// and finds a chapter pack every 10 s, as the Video CD author does for a track; for bench/vcd.sh.
#include "vcd/CDSector.h"
#include "vcd/StreamScan.h"
#include "vcd/VCDLayout.h"

#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv) {
    using namespace tamber;
    if (argc != 3) {
        std::cerr << "usage: vcd_bench STREAM.mpg IMAGE.bin\n";
        return 2;
    }
    try {
        int packs = VCDAuthor::packCount(argv[1]);
        std::vector<double> chapters;
        for (int t = 10; t < packs / 75; t += 10) chapters.push_back(t);
        auto found = VCDAuthor::packsAt(argv[1], chapters);

        std::ifstream in(argv[1], std::ios::binary);
        std::ofstream out(argv[2], std::ios::binary);
        Bytes pack(VCDAuthor::packBytes);
        Bytes buffer;
        for (int p = 0; p < packs; ++p) {
            in.read(reinterpret_cast<char*>(pack.data()), std::streamsize(pack.size()));
            std::uint8_t id = VCDAuthor::streamID(pack);
            std::uint8_t submode = id >= 0xE0 && id <= 0xEF ? 0x42 : id >= 0xC0 && id <= 0xDF ? 0x44 : 0x40;
            Bytes sector = CDSector::form2(p + 1000, &pack, submode, 0, 1, 1);
            buffer.insert(buffer.end(), sector.begin(), sector.end());
            if (buffer.size() > 1'204'223) {
                out.write(reinterpret_cast<const char*>(buffer.data()), std::streamsize(buffer.size()));
                buffer.clear();
            }
        }
        // The data track's form-1 sectors, with their parity.
        Bytes user(2048, 0x5A);
        for (int lsn = 0; lsn < 300; ++lsn) {
            Bytes sector = CDSector::form1(lsn, user, 0x89, 0, 0);
            buffer.insert(buffer.end(), sector.begin(), sector.end());
        }
        out.write(reinterpret_cast<const char*>(buffer.data()), std::streamsize(buffer.size()));
        std::cout << "packs=" << packs << " chapters=" << found.size() << "\n";
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
