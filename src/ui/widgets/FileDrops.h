#pragma once
// Files dropped from a file manager: the local files among the drop's URLs, in the order a file
// browser lists names (case aside, digit runs by their number). Remote URLs are left out, and
// text payloads (our own "tamber-media:" rows) are not file drops at all.
#include <QList>
#include <QUrl>

#include <filesystem>
#include <vector>

class QMimeData;

namespace tamber::ui {

// Whether the payload offers at least one local file: a drop of web addresses alone is refused,
// so the dragging program is never told that it landed.
bool offersFiles(const QMimeData* data);

// The local files of the URLs, sorted by their names; possibly none.
std::vector<std::filesystem::path> droppedFiles(const QList<QUrl>& urls);

} // namespace tamber::ui
