#include "platform/VolumeInfo.h"

#include <QStorageInfo>
#include <QString>

namespace tamber {

VolumeInfo volumeInfo(const std::filesystem::path& folder) {
    VolumeInfo info;
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(folder, ec);
    if (!ec && space.available != static_cast<std::uintmax_t>(-1)) info.availableBytes = std::int64_t(space.available);

    const QStorageInfo storage(QString::fromStdString(folder.string()));
    if (storage.isValid() && !storage.name().isEmpty()) info.name = storage.name().toStdString();
    return info;
}

} // namespace tamber
