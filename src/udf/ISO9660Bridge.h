#pragma once
// The ISO 9660 file system a DVD image carries beside its UDF structures, describing the same
// files at the same sectors for readers that know only ISO 9660.
#include "udf/ImageTime.h"
#include "udf/UDFTree.h"
#include "model/ByteWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

class ISO9660Bridge {
public:
    ISO9660Bridge(std::string label, ImageTime now) : label_(std::move(label)), now_(now) {}

    // The node's name upper-cased, with ";1" after a file's name; the root's is empty.
    static std::string identifier(const UDFNode& node);
    // A directory record's length for an identifier of n bytes: 33 + n, made even.
    static std::int64_t recordBytes(std::int64_t n) { return 33 + n + (n % 2 == 0 ? 1 : 0); }
    // Byte length of a directory's extent, whole sectors; no record crosses a sector.
    static std::int64_t directoryBytes(const UDFNode& dir);

    // The label upper-cased, every character but an ASCII letter or digit made "_", at most 32.
    std::string isoLabel() const;
    std::array<std::uint8_t, 7> isoDate() const;

    Bytes isoPVD(const UDFNode& root, std::int64_t pathL, std::int64_t pathM, std::int64_t pathSize,
                 std::int64_t total) const;
    static Bytes isoTerminator();
    // `dirs` begins with the root. Unpadded; the caller writes it from a sector start.
    static Bytes isoPathTable(const std::vector<UDFNode*>& dirs, bool littleEndian);
    Bytes isoDirectory(const UDFNode& dir, std::int64_t partitionStart) const;
    void isoRecord(ByteWriter& w, std::string_view name, std::int64_t extent, std::int64_t size, bool dir) const;

    static void both16(ByteWriter& w, std::int64_t v) {
        w.le16(v);
        w.u16(v);
    }
    static void both32(ByteWriter& w, std::int64_t v) {
        w.le32(v);
        w.u32(v);
    }

private:
    void descriptorDate(ByteWriter& w) const;

    std::string label_;
    ImageTime now_;
};

} // namespace tamber
