/*
 * Turns file paths into Qt text and back, and finds the file behind text that lost some of its
 * bytes. stored and fromStored are a pair joined by the "file:" prefix, which marks
 * percent-encoded text. fromShown walks the path part by part and searches a folder only where the
 * text names nothing that exists.
 */
#include "editor/NativePath.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace tamber::NativePath {

namespace fs = std::filesystem;

namespace {

const QString address = QStringLiteral("file:");

bool validUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder does its work when the result is converted to QString, so this must come before
    // hasError although text is not read.
    const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

// The entry of the folder whose name reads as `shown`, or none.
std::optional<fs::path> entryReadAs(const fs::path& folder, const QString& shown) {
    std::error_code error;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().native();
        const QByteArray bytes(name.data(), qsizetype(name.size()));
        if (QString::fromUtf8(bytes) == shown || QString::fromLatin1(bytes) == shown) return folder / name;
    }
    return std::nullopt;
}

} // namespace

QString stored(const fs::path& path) {
    const std::string& bytes = path.native();
    if (validUtf8(bytes)) return QString::fromStdString(bytes);
    // Slashes stay plain: "/caf", the byte E9, then "/a" gives "file:/caf%E9/a".
    return address + QString::fromLatin1(QByteArray(bytes.data(), qsizetype(bytes.size())).toPercentEncoding("/"));
}

fs::path fromStored(const QString& text) {
    // A stored path is absolute: one beginning "file:" can only be an address.
    if (!text.startsWith(address)) return fs::path(text.toStdString());
    return fs::path(QByteArray::fromPercentEncoding(text.mid(address.size()).toLatin1()).toStdString());
}

fs::path fromShown(const QString& text) {
    const fs::path whole(text.toStdString());
    std::error_code error;
    if (fs::exists(whole, error)) return whole;
    // After each part, found holds the path in the disk's own bytes, so the next search looks in a
    // folder as it is really named.
    fs::path found;
    for (const fs::path& part : whole) {
        const fs::path next = found / part;
        if (part == "/" || fs::exists(next, error)) {
            found = next;
            continue;
        }
        const auto entry = entryReadAs(found, QString::fromStdString(part.native()));
        if (!entry) return whole;
        found = *entry;
    }
    return found;
}

} // namespace tamber::NativePath
