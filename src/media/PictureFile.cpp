#include "media/PictureFile.h"

#include "media/ShrunkPng.h"
#include "photoshop/PSDReader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#ifdef TAMBER_HAVE_HEIF
#include <libheif/heif.h>
#endif

namespace tamber {

namespace fs = std::filesystem;

namespace {

QImage inWorkingForm(QImage picture) {
    if (picture.isNull()) return picture;
    const QColorSpace srgb(QColorSpace::SRgb);
    if (picture.colorSpace().isValid() && picture.colorSpace() != srgb) picture.convertToColorSpace(srgb);
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    picture.setColorSpace(srgb);
    return picture;
}

bool hasPalette(QImage::Format format) {
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

// Qt scales palette pictures by picking pixels, not mixing them: a two-colour picture would come
// out black or white wherever its pixels alternate. In full colour it mixes.
QImage fitted(QImage picture, int maxPixels) {
    if (picture.isNull() || std::max(picture.width(), picture.height()) <= maxPixels) return picture;
    if (hasPalette(picture.format())) picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return picture.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::string lowerExtension(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool isPhotoshop(const fs::path& file) {
    const std::string extension = lowerExtension(file);
    return extension == ".psd" || extension == ".psb";
}

// Qt has no Photoshop decoder: our reader's merged picture stands in for the file. A file it
// cannot read counts as one that does not decode.
QImage decodePhotoshop(const fs::path& file) {
    try {
        return PSDReader::mergedPicture(file);
    } catch (const PSDError&) {
        return {};
    } catch (const fs::filesystem_error&) {
        return {};
    }
}

#ifdef TAMBER_HAVE_HEIF
bool isHeif(const fs::path& file) {
    const std::string extension = lowerExtension(file);
    return extension == ".heic" || extension == ".heif";
}

// libheif applies the file's rotation and mirroring while decoding.
QImage decodeHeif(const fs::path& file) {
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    if (heif_context_read_from_file(context.get(), file.c_str(), nullptr).code != heif_error_Ok) return {};
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(rawHandle, heif_image_handle_release);
    heif_image* rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
        heif_error_Ok) {
        return {};
    }
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!pixels) return {};
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    return QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
}
#endif

// Scaling while decoding keeps a huge photo from being decoded whole; a palette picture is
// decoded whole and scaled in full colour instead (see `fitted`).
// More pixels than Qt agrees to allocate for one picture: it would refuse the whole decode.
bool tooLargeForQt(QSize size) {
    const std::int64_t limit = std::int64_t(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit > 0 && std::int64_t(size.width()) * size.height() * 4 > limit;
}

QImage decodeWithReader(QIODevice& device, int maxPixels) {
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Qt's PNG reader cannot shrink while decoding; a huge one is shrunk row by row instead of
    // coming out as nothing (a black slide).
    if (size.isValid() && tooLargeForQt(size) && reader.format() == "png") return shrunkPng(device, maxPixels);
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixels && !hasPalette(reader.imageFormat())) {
        reader.setScaledSize(size.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio));
    }
    return reader.read();
}

QImage decodeWithReader(const fs::path& file, int maxPixels) {
    // Opened here by the path's own bytes and handed to Qt as an open file: a name through
    // QString loses any byte that is not valid in the locale's encoding (a Latin-1 "Vidéos" from
    // an old disk), and Qt would then look for another file.
    // Without blocking, and only a plain file: a pipe would wait for ever, /dev/zero never end.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {};
    }
    QFile device;
    if (!device.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return decodeWithReader(device, maxPixels);
}

} // namespace

QImage decodePictureFile(const fs::path& file, int maxPixels) {
    if (maxPixels < 1) return {};
    // Every decoder below would wait for ever on a pipe, or read a device without end.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return {};
    if (isPhotoshop(file)) return inWorkingForm(fitted(decodePhotoshop(file), maxPixels));
#ifdef TAMBER_HAVE_HEIF
    if (isHeif(file)) return inWorkingForm(fitted(decodeHeif(file), maxPixels));
#endif
    return inWorkingForm(fitted(decodeWithReader(file, maxPixels), maxPixels));
}

QImage decodePictureBytes(std::string_view bytes, int maxPixels) {
    if (maxPixels < 1) return {};
    QByteArray held = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer device(&held);
    if (!device.open(QIODevice::ReadOnly)) return {};
    return inWorkingForm(fitted(decodeWithReader(device, maxPixels), maxPixels));
}

QImage decodePictureBytes(std::string_view bytes) {
    QImage picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return inWorkingForm(picture);
}

} // namespace tamber
