// Any image given to the UDF reader of the disc check ends in its files or the words of what
// cannot be read: never a crash, an undefined operation or a read outside the image. The input
// is a sparse image, so that a few kilobytes reach the anchor at sector 256: records of a 4-byte
// sector number (little-endian) and that sector's 2048 bytes; every other sector reads as zeros,
// up to a size the first record's number gives.
#include "udf/UDFReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tamber;
    constexpr std::size_t sector = 2048, record = 4 + sector;
    std::map<std::int64_t, const std::uint8_t*> sectors;
    std::int64_t total = 0;
    for (std::size_t at = 0; at + record <= size; at += record) {
        std::uint32_t number = 0;
        std::memcpy(&number, data + at, 4);
        sectors[number] = data + at + 4;
        total = std::max(total, std::int64_t(number) + 1);
    }
    const auto read = [&](std::int64_t offset, std::span<std::uint8_t> into) {
        if (offset < 0 || offset + std::int64_t(into.size()) > total * std::int64_t(sector)) return false;
        for (std::size_t done = 0; done < into.size();) {
            const std::int64_t s = (offset + std::int64_t(done)) / std::int64_t(sector);
            const std::size_t in = std::size_t((offset + std::int64_t(done)) % std::int64_t(sector));
            const std::size_t n = std::min(sector - in, into.size() - done);
            const auto found = sectors.find(s);
            if (found == sectors.end()) std::memset(into.data() + done, 0, n);
            else std::memcpy(into.data() + done, found->second + in, n);
            done += n;
        }
        return true;
    };
    const auto tree = UDFRead::files(read);
    if (const auto* files = std::get_if<std::vector<UDFRead::File>>(&tree))
        for (const UDFRead::File& f : *files) {
            std::int64_t sum = 0;
            for (const UDFRead::Extent& e : f.extents) sum += e.length;
            if (sum != f.size) __builtin_trap();  // a file's extents add up to its size
        }
    return 0;
}
