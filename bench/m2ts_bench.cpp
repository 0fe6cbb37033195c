// The transport-stream tools over a large generated clip, for bench/m2ts.sh.
//   m2ts_bench make FILE MIB   writes a 192-byte-packet stream of about MIB mebibytes: tables,
//                              a video PES with a key frame every 1,000 packets, sound, and one
//                              null packet in ten for compact to drop
//   m2ts_bench run FILE        compacts the file in place, scans it, and prints its peak memory
#include "bluray/M2TS.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using Packet = std::vector<std::uint8_t>;

// Builds a 4-byte arrival time followed by a 188-byte transport packet. Bytes that head does not
// cover keep the 0xA5 filler. The head must fit in the payload: 184 bytes, or 182 with key.
Packet packet(int pid, bool start, std::uint32_t arrival, const std::vector<std::uint8_t>& head, bool key) {
    Packet p(192, 0xA5);
    p[0] = std::uint8_t(arrival >> 24 & 0x3F);
    p[1] = std::uint8_t(arrival >> 16);
    p[2] = std::uint8_t(arrival >> 8);
    p[3] = std::uint8_t(arrival);
    p[4] = 0x47;
    p[5] = std::uint8_t((start ? 0x40 : 0) | (pid >> 8 & 0x1F));
    p[6] = std::uint8_t(pid);
    size_t at = 8;
    if (key) {
        // Adaptation field and payload both present: a field of length 1 whose only flag is random
        // access, which moves the payload from byte 8 to byte 10.
        p[7] = 0x30;
        p[8] = 1;
        p[9] = 0x40;
        at = 10;
    } else {
        p[7] = 0x10;
    }
    std::copy(head.begin(), head.end(), p.begin() + long(at));
    return p;
}

// The checksum is taken before the pointer byte goes in front, because it covers the section
// alone. Padding with 0xFF to 184 bytes then fills a packet's payload exactly, so tables cannot be
// sent with key set.
std::vector<std::uint8_t> psi(std::vector<std::uint8_t> section) {
    const std::uint32_t crc = tamber::M2TS::crc32mpeg(section);
    for (int shift : {24, 16, 8, 0}) section.push_back(std::uint8_t(crc >> shift));
    section.insert(section.begin(), 0x00);
    section.resize(184, 0xFF);
    return section;
}

int make(const std::string& file, long mib) {
    // The first table places program 1's map on PID 0x100; the second lists video on 0x1011 and
    // sound on 0x1100. The packets below must use the same PIDs.
    const auto pat = psi({0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xE1, 0x00});
    const auto pmt = psi({0x02, 0xB0, 0x17, 0x00, 0x01, 0xC1, 0x00, 0x00, 0xF0, 0x11, 0xF0, 0x00, 0x1B, 0xF0, 0x11,
                          0xF0, 0x00, 0x81, 0xF1, 0x00, 0xF0, 0x00});
    std::ofstream out(file, std::ios::binary);
    const long packets = mib * 1024 * 1024 / 192;
    std::uint32_t arrival = 0;
    std::int64_t pts = 90000;
    for (long i = 0; i < packets; ++i) {
        // 846 ticks of the 27 MHz arrival clock per 188-byte packet is 1504 * 27,000,000 / 846 =
        // 48,000,000 bits a second, the figure main passes to compact. The mask wraps the count at
        // 30 bits.
        arrival = (arrival + 846) & 0x3FFFFFFF;
        Packet p;
        if (i % 1000 == 0) p = packet(0, true, arrival, pat, false);
        else if (i % 1000 == 1) p = packet(0x100, true, arrival, pmt, false);
        else if (i % 10 == 5) p = packet(0x1FFF, false, arrival, {}, false);
        else if (i % 1000 == 2 || i % 40 == 3) {
            // The 33-bit time is spread over five bytes with marker bits between its parts: 90000
            // becomes 21 00 05 BF 21. Each PES start advances it by 3600, which is 40 ms at 90
            // kHz.
            const auto v = std::uint64_t(pts);
            pts += 3600;
            p = packet(0x1011, true, arrival,
                       {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x80, 0x80, 0x05, std::uint8_t(0x21 | (v >> 29 & 0x0E)),
                        std::uint8_t(v >> 22), std::uint8_t(v >> 14 | 1), std::uint8_t(v >> 7), std::uint8_t(v << 1 | 1)},
                       i % 1000 == 2);
        } else {
            p = packet(i % 7 == 0 ? 0x1100 : 0x1011, false, arrival, {}, false);
        }
        out.write(reinterpret_cast<const char*>(p.data()), long(p.size()));
    }
    // Closing first flushes the buffer, so a write that fails only then still makes the result 1.
    out.close();
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 4) return make(argv[2], std::stol(argv[3]));
    if (mode != "run" || argc != 3) {
        std::cerr << "usage: m2ts_bench make FILE MIB | m2ts_bench run FILE\n";
        return 2;
    }
    try {
        // Compacting rewrites the file, so the scan after it counts the packets that remain.
        tamber::M2TS::compact(argv[2], 48'000'000);
        const auto info = tamber::M2TS::scan(argv[2]);
        std::cerr << info.packets << " packets, " << info.entries.size() << " entry points\n";
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports the process's highest resident size in KiB. Generating the clip is a separate
    // run, so its memory is not included.
    std::cout << "peak_kib=" << usage.ru_maxrss << "\n";
    return 0;
}
