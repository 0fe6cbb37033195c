#pragma once
// Turns an ordered list of files into one disc image of 2048-byte sectors: UDF 1.02 with an
// ISO 9660 bridge (DVD-Video) or UDF 2.50 with a metadata partition (BDMV kinds). A dry run
// computes the same layout without touching any file.
#include "udf/ImageFile.h"
#include "udf/ImageTime.h"
#include "udf/UDFDescriptors.h"
#include "udf/UDFLayout.h"
#include "udf/UDFTree.h"
#include "udf/UDFVersion.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tamber {

class ImageOutput;

class UDFImageWriter {
public:
    using Node = UDFNode;

    // File data is copied in chunks of at most this many bytes; cancellation is asked before each.
    static constexpr std::int64_t chunkBytes = 8 * 1024 * 1024;

    // An empty label becomes "TAMBER". Every date in the image is the instant of construction.
    UDFImageWriter(UDFVersion version, std::string label);
    UDFImageWriter(UDFVersion version, std::string label, ImageTime now);

    UDFVersion version() const { return descriptors_.version(); }
    const std::string& label() const { return descriptors_.label(); }
    const ImageTime& now() const { return descriptors_.now(); }

    // Lays out `files` in their order (with `emptyDirs` present even when empty) without
    // touching any file: where each file's data starts, and the image's size. Throws UDFError
    // when the files cannot be described.
    UDFLayout layout(const std::vector<ImageFile>& files, const std::vector<std::vector<std::string>>& emptyDirs) const;

    // Lays the files out as `layout` does and writes the image to `to`. `progress` gets the
    // fraction of file bytes copied; `cancelled` is asked before every chunk; `beforeSaving`,
    // when given, runs once the image is whole and before it takes its name, and may throw to
    // refuse it. Throws UDFError; a failed, cancelled or refused write leaves no image.
    UDFLayout write(const std::vector<ImageFile>& files, const std::vector<std::vector<std::string>>& emptyDirs,
                    const std::filesystem::path& to, const std::function<void(double)>& progress,
                    const std::function<bool()>& cancelled,
                    const std::function<void()>& beforeSaving = {}) const;

private:
    struct Plan;
    struct Laid;

    Laid lay(const std::vector<ImageFile>& files, const std::vector<std::vector<std::string>>& emptyDirs) const;
    Plan plan(UDFTree& tree) const;
    void writeVolume(ImageOutput& out, const UDFTree& tree, const Plan& plan) const;
    void writePartition(ImageOutput& out, const UDFTree& tree, const Plan& plan) const;
    void copyData(ImageOutput& out, const UDFTree& tree, const Plan& plan, const std::function<void(double)>& progress,
                  const std::function<bool()>& cancelled) const;

    UDFDescriptors descriptors_;
};

} // namespace tamber
