// Naming and writing the PNGs of one import. Layer names are the document author's text: two
// alike, a name that happens to be "Flattened" or "Background", or one with a line feed or a NUL
// in it must neither overwrite another layer's picture nor cut the path short.
#include "psdimport/PSDImportDetail.h"

#include "model/AtomicWrite.h"
#include "model/Utf8.h"
#include "photoshop/PSDError.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <string_view>

namespace tamber::PSDImport {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t labelLength = 40; // characters
constexpr std::size_t nameBytes = 255;  // the longest file name Linux file systems take
constexpr int lastCandidate = 9999;

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The text without control characters, "/" as "-", at most `limit` characters.
std::string cleaned(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t count = 0;
    for (char32_t c : decodeUtf8(text)) {
        if (isControl(c)) continue;
        if (count == limit) break;
        appendUtf8(out, c == U'/' ? U'-' : c);
        ++count;
    }
    return out;
}

// The longest start of the text, whole characters only, within the byte budget.
std::string cutToBytes(const std::string& text, std::size_t budget) {
    std::string out;
    for (char32_t c : decodeUtf8(text)) {
        std::string one;
        appendUtf8(one, c);
        if (out.size() + one.size() > budget) break;
        out += one;
    }
    return out;
}

QByteArray pngBytes(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (picture.isNull() || !writer.write(picture)) throw PSDError::damaged();
    return bytes;
}

} // namespace

std::string label(const std::string& layerName) { return cleaned(layerName, labelLength); }

PictureFiles::PictureFiles(fs::path folder, std::string base, std::string tag)
    : folder_(std::move(folder)), base_(cleaned(base, std::string::npos)), tag_(std::move(tag)) {}

std::string PictureFiles::name(const std::string& label, int n) const {
    const std::string tail = " " + tag_ + " " + label + (n > 1 ? " " + std::to_string(n) : "") + ".png";
    const std::size_t budget = tail.size() < nameBytes ? nameBytes - tail.size() : 0;
    return cutToBytes(base_, budget) + tail;
}

fs::path PictureFiles::write(const QImage& picture, const std::string& label) {
    const QByteArray bytes = pngBytes(picture);
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    for (int n = 1; n <= lastCandidate; ++n) {
        const std::string candidate = name(label, n);
        if (used_.contains(candidate)) continue;
        const fs::path path = folder_ / candidate;
        if (!writeNewAtomically(path, view)) continue;
        used_.insert(candidate);
        return path;
    }
    throw PSDError::damaged();
}

} // namespace tamber::PSDImport
