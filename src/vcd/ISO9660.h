#pragma once
// The file system of a Video CD's data track: an ISO 9660 volume with the CD-ROM XA marks that
// Video CD players and computers look for ("CD-RTOS CD-BRIDGE", "CD-XA001", a 14-byte XA field
// in every directory record). One level of directories under the root, each holding files and
// each one sector long. It describes files placed by the author; it writes none of them.
#include "model/ByteWriter.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tamber {

struct ISO9660 {
    struct File {
        std::string name; // without the version suffix: "INFO.VCD"
        int lsn = 0;
        long long size = 0; // the data length recorded, in bytes
        bool form2 = false;
    };
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    int totalSectors = 0;
    std::string label;
    std::map<std::string, std::vector<File>> dirs; // ascending names give the directory numbers
    Clock clock = [] { return std::chrono::system_clock::now(); };

    // LSN -> user data of every file-system sector: 16, 17, 18, 19, 22 and one per directory.
    // Path tables and directories come at their own length; the sector writer zero-fills.
    std::map<int, Bytes> structures() const;
    // 23 + the name's position among the directory names; 23 for a name that is not there.
    int dirLSN(const std::string& name) const;
    // Years since 1900, month, day, hour, minute, second in UTC, then offset 0.
    static std::array<std::uint8_t, 7> dateTime7(std::chrono::system_clock::time_point when);
    // "yyyyMMddHHmmss", "00" and a zero offset byte, in UTC.
    static std::array<std::uint8_t, 17> dateTime17(std::chrono::system_clock::time_point when);
};

} // namespace tamber
