#include "layout/MenuTemplate.h"

#include "layout/LayoutError.h"
#include "media/PictureFile.h"

#include <QColorSpace>
#include <QImageWriter>
#include <QSaveFile>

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

std::filesystem::path MenuTemplate::backgroundFile(bool wide, const std::filesystem::path& folder) const {
    std::filesystem::path file = folder / backgroundFileName(wide);
    // A file that no longer decodes (a write cut short, a damaged disk) would otherwise be
    // trusted for ever; it is painted again like a missing one.
    if (std::filesystem::exists(file) && !decodePictureFile(file, 64).isNull()) return file;
    std::filesystem::create_directories(folder);

    std::string made = "The " + name + " template's background could not be made.";
    std::string saved = "The " + name + " template's background could not be saved.";
    QImage picture = background(wide);
    if (picture.isNull()) throw LayoutError(made);
    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly)) throw LayoutError(made);
    QImageWriter writer(&out, "png");
    if (!writer.write(picture)) {
        out.cancelWriting();
        throw LayoutError(saved);
    }
    if (!out.commit()) throw LayoutError(saved);
    return file;
}

} // namespace tamber
