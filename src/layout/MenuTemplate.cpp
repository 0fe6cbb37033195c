#include "layout/MenuTemplate.h"

#include "layout/LayoutError.h"
#include "layout/MenuLayout.h"
#include "model/AtomicFile.h"
#include "media/ImageCache.h"
#include "media/PictureFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include <map>
#include <mutex>
#include <optional>
#include <string_view>

namespace tamber {

double SeededSequence::next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return double(state_ >> 11) * 0x1.0p-53;
}

QImage MenuTemplate::background(bool wide) const {
    int width = wide ? 1920 : 1440, height = 1080;
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return {};
    canvas.setColorSpace(QColorSpace::SRgb);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (paint) paint(painter, width, height);
    painter.end();
    return canvas;
}

std::string MenuTemplate::backgroundFileName(bool wide) const {
    return "Template " + name + " " + (wide ? "16x9" : "4x3") + ".png";
}

namespace {

// A look's background as its file holds it, and as the navigation row reads that file.
struct Painted {
    QByteArray png;
    QImage thumbnail;
};

Painted painted(const MenuTemplate& look, bool wide) {
    static std::mutex guard;
    static std::map<std::string, Painted> made;
    const std::string key = look.id + (wide ? "/16x9" : "/4x3");
    {
        std::lock_guard lock(guard);
        if (auto found = made.find(key); found != made.end()) return found->second;
    }
    // Painted and encoded outside the lock: two threads asking at once both paint, one is kept.
    const QImage picture = look.background(wide);
    if (picture.isNull()) return {};
    Painted result;
    QBuffer out(&result.png);
    out.open(QIODevice::WriteOnly);
    if (!QImageWriter(&out, "png").write(picture)) return {};
    result.thumbnail = decodePictureBytes({result.png.constData(), size_t(result.png.size())}, MenuLayout::thumbnailSize);
    std::lock_guard lock(guard);
    return made.try_emplace(key, result).first->second;
}

} // namespace

QByteArray MenuTemplate::backgroundPNG(bool wide) const { return painted(*this, wide).png; }

std::filesystem::path MenuTemplate::backgroundFile(bool wide, const std::filesystem::path& folder) const {
    std::filesystem::path file = folder / backgroundFileName(wide);
    // A file that no longer decodes (a write cut short, a damaged disk) would otherwise be
    // trusted for ever; it is painted again like a missing one.
    if (std::filesystem::exists(file) && !decodePictureFile(file, 64).isNull()) return file;
    std::filesystem::create_directories(folder);

    std::string made = "The " + name + " template's background could not be made.";
    std::string saved = "The " + name + " template's background could not be saved.";
    const Painted picture = painted(*this, wide);
    const QByteArray& bytes = picture.png;
    if (bytes.isEmpty()) throw LayoutError(made);
    // Through a hidden file and a rename, so no reader meets half a picture. Not flushed to the
    // disk: this runs while the user waits, a flush can take long on a busy disk, and a picture
    // lost to a crash no longer decodes and is painted again.
    const AtomicFile::Options part{.temporaryName = "." + file.filename().string() + ".part", .mode = 0666,
                                   .flush = false, .create = true};
    std::optional<AtomicFile> out;
    try {
        out.emplace(file, part);
    } catch (const WriteError&) {
        throw LayoutError(made);
    }
    try {
        out->write(std::string_view(bytes.constData(), size_t(bytes.size())));
        out->commit();
    } catch (const WriteError&) {
        throw LayoutError(saved);
    }
    // The menu made from it places its navigation row by this picture next.
    ImageCache::shared().keep(file, MenuLayout::thumbnailSize, picture.thumbnail);
    return file;
}

void MenuTemplates::prepareBackgrounds(bool wide) {
    for (const MenuTemplate& look : all()) look.backgroundPNG(wide);
}

} // namespace tamber
