/*
 * Tells whether a drop carries local files and turns its URLs into sorted paths. Both functions
 * apply the same isLocalFile() test, so a payload that offersFiles() accepts yields at least one
 * path.
 */
#include "ui/widgets/FileDrops.h"

#include "model/NameOrder.h"

#include <QMimeData>

#include <algorithm>

namespace tamber::ui {

bool offersFiles(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

std::vector<std::filesystem::path> droppedFiles(const QList<QUrl>& urls) {
    std::vector<std::filesystem::path> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
    // Compares the last path component alone, so the folders don't affect the order.
    sortByName(files, [](const std::filesystem::path& file) { return file.filename().string(); });
    return files;
}

} // namespace tamber::ui
