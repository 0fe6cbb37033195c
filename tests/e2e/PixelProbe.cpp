// The end-to-end cases' pixel probe: how many pixels of a screenshot lie within a tolerance of a
// colour, or the colour at one point.
//   tamber-pixel-probe count IMAGE R G B [TOLERANCE]   prints the count
//   tamber-pixel-probe at IMAGE X Y                    prints "R G B"
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage() {
    std::fputs("usage: tamber-pixel-probe count IMAGE R G B [TOLERANCE] | tamber-pixel-probe at IMAGE X Y\n", stderr);
    return 64;
}

bool near(QRgb pixel, int r, int g, int b, int tolerance) {
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
           std::abs(qBlue(pixel) - b) <= tolerance;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) return usage();
    const std::string command = argv[1];
    const QImage image = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "tamber-pixel-probe: cannot read %s\n", argv[2]);
        return 1;
    }
    if (command == "at") {
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        if (!image.rect().contains(x, y)) return usage();
        const QRgb pixel = image.pixel(x, y);
        std::printf("%d %d %d\n", qRed(pixel), qGreen(pixel), qBlue(pixel));
        return 0;
    }
    if (command != "count" || argc < 6) return usage();
    const int r = std::atoi(argv[3]), g = std::atoi(argv[4]), b = std::atoi(argv[5]);
    const int tolerance = argc > 6 ? std::atoi(argv[6]) : 2;
    long count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (near(row[x], r, g, b, tolerance)) ++count;
    }
    std::printf("%ld\n", count);
    return 0;
}
