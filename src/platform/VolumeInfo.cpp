#include "platform/VolumeInfo.h"

#include <QFile>
#include <QStorageInfo>
#include <QString>

namespace tamber {

VolumeInfo volumeInfo(const std::filesystem::path& folder) {
    VolumeInfo info;
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(folder, ec);
    if (!ec && space.available != static_cast<std::uintmax_t>(-1)) info.availableBytes = std::int64_t(space.available);

    // Only the volume's name comes from Qt; a folder whose name is not valid in the locale's
    // encoding may then go unnamed, but its free space above is measured by its own bytes.
    const QStorageInfo storage(QFile::decodeName(QByteArray::fromStdString(folder.native())));
    if (storage.isValid() && !storage.name().isEmpty()) info.name = storage.name().toStdString();
    return info;
}

} // namespace tamber
