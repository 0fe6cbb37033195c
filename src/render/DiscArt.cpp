/*
 * Builds a two-page PDF from a project, drawn in points. pdf() collects the paper, the art and the
 * case size, then label() and cover() draw through one shared painter. Both use fill() for the art
 * and words() for shadowed text, and words() lays text out once so that shadow and white words
 * share the same line positions. Functions that change the painter's clip, pen or transform save
 * and restore it, except cuttingLine(), which leaves its pen for the caller. The finished bytes
 * reach the file only after the painter has ended.
 */
#include "render/DiscArt.h"

#include "media/MediaThumbnail.h"
#include "model/AtomicWrite.h"
#include "model/FormatTime.h"
#include "render/AlphaPlane.h"
#include "render/LayerFilters.h"
#include "render/MenuRenderer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <langinfo.h>
#include <locale.h>

namespace tamber::DiscArt {

namespace {

constexpr double pointsPerMM = 72.0 / 25.4;
const QColor ground = QColor::fromRgbF(0.05f, 0.08f, 0.2f);
const QColor cuttingGrey = QColor::fromRgbF(0.55f, 0.55f, 0.55f);
const QColor noteGrey(128, 128, 128);

// Lengths on paper become painter units here: 25.4 mm is 72 points, so 120 mm is about 340.2.
double mm(double millimetres) { return millimetres * pointsPerMM; }

QFont systemFont(double points, QFont::Weight weight) {
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

// Strips white space from both ends. The lambda takes unsigned char because std::isspace is
// undefined for negative values. Text that is all white space is emptied by the first erase, and
// the second then has nothing to remove.
std::string trimmed(std::string text) {
    auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    return text;
}

// Loads just the paper category from the environment into a locale object of its own, so the
// process's global locale stays as it was.
std::optional<QPageSize> paperOfLocale() {
    locale_t paper = newlocale(LC_PAPER_MASK, "", locale_t(nullptr));
    if (!paper) return std::nullopt;
    // glibc hands these two numbers over in the pointer's place.
    union {
        const char* text;
        unsigned int word;
    } width{}, height{};
    // The number is the pointer value itself, so it is still good after freelocale.
    width.text = nl_langinfo_l(_NL_PAPER_WIDTH, paper);
    height.text = nl_langinfo_l(_NL_PAPER_HEIGHT, paper);
    freelocale(paper);
    // Zero or more than 2000 mm is not taken as a paper size, and paperSize() then falls back to
    // A4.
    if (width.word == 0 || height.word == 0 || width.word > 2000 || height.word > 2000) return std::nullopt;
    return QPageSize(QSizeF(width.word, height.word), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

// The words laid out in a box width, each line's text and baseline, and the height they need.
struct Lines {
    std::vector<std::pair<QString, QPointF>> lines;
    double height = 0;
};

// Breaks the words into lines and stacks them: each baseline is the height so far plus the line's
// ascent. Positions are relative to the box's top left, and the total height is not limited here;
// words() does that.
Lines layOut(QPaintDevice* device, const std::string& words, const QFont& font, double width, Qt::Alignment align,
             bool wrap) {
    QString text = QString::fromStdString(words);
    // QTextLayout does not break at a newline, but does at a line separator. The swap is one
    // character for one, so textStart and textLength still index this string.
    text.replace(QChar('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font, device);
    QTextOption option(align);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    Lines out;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const double x = align & Qt::AlignHCenter ? (width - line.naturalTextWidth()) / 2 : 0;
        QString piece = text.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        out.lines.emplace_back(piece.trimmed(), QPointF(x, out.height + line.ascent()));
        out.height += line.height();
    }
    layout.endLayout();
    return out;
}

// The words' shadow: the words themselves in black at their own size and place, blurred by
// `shadowBlur` points. It is a picture, so a PDF reader finds each word once, in the words.
constexpr double shadowBlur = 3;
// Four pixels for a point make the shadow picture 288 dots per inch.
constexpr double shadowPixelsPerPoint = 4;

// Expects the painter already clipped to the area: the margin added below gives the blur room, and
// that clip cuts it off again.
void shadow(QPainter& painter, const Lines& laid, const QFont& font, const QRectF& area) {
    const double k = shadowPixelsPerPoint;
    const QRectF bounds = area.adjusted(-2 * shadowBlur, -2 * shadowBlur, 2 * shadowBlur, 2 * shadowBlur);
    // An area of 100 by 20 points grows by 6 on each side to 112 by 32, which takes 448 by 128
    // pixels.
    QImage words(int(std::ceil(bounds.width() * k)), int(std::ceil(bounds.height() * k)),
                 QImage::Format_ARGB32_Premultiplied);
    // An image that cannot be made is null; the words then go without a shadow.
    if (words.isNull()) return;
    words.fill(Qt::transparent);
    // Points on the page are pixels of this picture before the scale, so the font measures as
    // it does on the page.
    const int dotsPerMetre = int(std::lround(72 / 0.0254));
    words.setDotsPerMeterX(dotsPerMetre);
    words.setDotsPerMeterY(dotsPerMetre);
    QPainter pen(&words);
    pen.setRenderHint(QPainter::Antialiasing);
    pen.setRenderHint(QPainter::TextAntialiasing);
    pen.scale(k, k);
    // Follows the scale, so the shift is in points: the area's corner lands 6 points in from the
    // picture's edges.
    pen.translate(area.topLeft() - bounds.topLeft());
    pen.setPen(Qt::black);
    pen.setFont(font);
    for (const auto& [line, at] : laid.lines) pen.drawText(at, line);
    pen.end();
    // A blur of radius r spreads about as far as a Gaussian of deviation r / 2.
    const AlphaPlane blurred = LayerFilters::blur(AlphaPlane::of(words), shadowBlur / 2 * k);
    // Black at full strength keeps just the blurred coverage. Drawing into the bounds brings the
    // enlarged picture back to its size in points.
    painter.drawImage(bounds, LayerFilters::colorize(blurred, 0, 0, 0, 1, 1));
}

// White words with a soft black shadow in the box: as high as they need (plus 2 points, at most
// the box), centred in it or from its top.
void words(QPainter& painter, const std::string& text, const QFont& font, const QRectF& box, Qt::Alignment align,
           bool wrap, bool centred) {
    // Measured against the painter's own device, so that the line widths match what is drawn on
    // the page.
    const Lines laid = layOut(painter.device(), text, font, box.width(), align, wrap);
    // Text 61.3 high in a box of 200 gets an area of 64, which starts 68 down when centred. Text
    // higher than the box keeps its top and loses what runs past the bottom.
    const double height = std::min(std::ceil(laid.height) + 2, box.height());
    const QRectF area(box.x(), centred ? box.y() + (box.height() - height) / 2 : box.y(), box.width(), height);
    painter.save();
    // Intersecting keeps the caller's clip in force, such as the ring in label().
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    shadow(painter, laid, font, area);
    painter.setPen(Qt::white);
    painter.setFont(font);
    for (const auto& [line, at] : laid.lines) painter.drawText(area.topLeft() + at, line);
    painter.restore();
}

// Changes the painter's pen and brush without restoring them, so callers save first. With no brush
// the outlines leave the art beneath visible.
void cuttingLine(QPainter& painter) {
    painter.setPen(QPen(cuttingGrey, 0.4));
    painter.setBrush(Qt::NoBrush);
}

std::string playingLength(double seconds) { return formatTime(seconds); }

} // namespace

// The width is twice the back plus the spine, as in 2 × 129.5 + 14 = 273, which leaves the front
// as wide as the back. A spine of 0 tells cover() to draw a front alone. A value outside the
// listed formats gets the DVD size.
CaseSize caseSize(DiscFormat format) {
    switch (format.value) {
    case DiscFormat::vcd: return {121, 120, 0, 0};
    case DiscFormat::dvd:
    case DiscFormat::hdDVD: return {273, 183, 129.5, 14};
    case DiscFormat::bluray:
    case DiscFormat::uhdBluray: return {275, 148, 130, 15};
    }
    return {273, 183, 129.5, 14};
}

std::string discKind(DiscFormat format) {
    switch (format.value) {
    case DiscFormat::vcd: return "Video CD";
    case DiscFormat::dvd: return "SD DVD";
    case DiscFormat::hdDVD: return "HD DVD";
    case DiscFormat::bluray: return "HD Blu-ray";
    case DiscFormat::uhdBluray: return "4K Blu-ray";
    }
    return "SD DVD";
}

// Compares the whole name after lowering and trimming it, so " A4 " matches but "a4 plain" does
// not.
std::optional<QPageSize> namedPaper(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    name = trimmed(name);
    static const std::pair<const char*, QPageSize::PageSizeId> known[] = {
        {"a3", QPageSize::A3},         {"a4", QPageSize::A4},         {"a5", QPageSize::A5},
        {"b5", QPageSize::B5},         {"letter", QPageSize::Letter}, {"legal", QPageSize::Legal},
        {"executive", QPageSize::Executive}, {"tabloid", QPageSize::Tabloid}, {"ledger", QPageSize::Ledger},
    };
    for (const auto& [text, id] : known)
        if (name == text) return QPageSize(id);
    return std::nullopt;
}

// A source that is missing or names an unknown paper passes the choice on to the next one.
QPageSize paperSize() {
    if (const char* chosen = std::getenv("PAPERSIZE"))
        if (auto paper = namedPaper(chosen)) return *paper;
    std::ifstream system("/etc/papersize");
    for (std::string line; std::getline(system, line);) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        if (auto paper = namedPaper(line)) return *paper;
        // The first line with content decides: if its name is unknown, later lines are not tried.
        break;
    }
    if (auto paper = paperOfLocale()) return *paper;
    return QPageSize(QPageSize::A4);
}

QImage picture(const Project& project) {
    if (!project.menus.empty()) {
        const DiscMenu& menu = project.menus.front();
        const Size design = project.designSize();
        // Two pixels for each design unit, and at least one pixel each way so that the size is
        // never empty.
        const QSize pixels(std::max(1, int(std::lround(design.width * 2))), std::max(1, int(std::lround(design.height * 2))));
        MenuRenderer renderer(project);
        renderer.fetchFrames(&menu.background, {}, design);
        auto ctx = MenuRenderer::context(pixels, design, false);
        renderer.drawBackground(menu, *ctx);
        return ctx->take();
    }
    if (!project.media.empty()) return mediaThumbnail(project.media.front(), 1920);
    // With a null image fill() paints the ground colour alone.
    return {};
}

void fill(QPainter& painter, const QImage& picture, const QRectF& rect) {
    painter.fillRect(rect, ground);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The larger ratio covers the rectangle both ways. A 1920 × 1080 picture in 300 × 400 gets k =
    // 0.370 and becomes 711 × 400, and the clip cuts about 206 from each side.
    const double k = std::max(rect.width() / picture.width(), rect.height() / picture.height());
    const QSizeF size(picture.width() * k, picture.height() * k);
    painter.drawImage(QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size), picture);
    painter.restore();
}

void label(QPainter& painter, const Project& project, const QImage& picture, QPointF c) {
    const double R = mm(58.5), r = mm(20.5);
    QPainterPath ring;
    // Points in the hole lie within both circles, and the odd-even rule puts them outside the
    // clip.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addEllipse(c, R, R);
    ring.addEllipse(c, r, r);
    painter.save();
    painter.setClipPath(ring);
    fill(painter, picture, QRectF(c.x() - R, c.y() - R, 2 * R, 2 * R));
    // The title in the band above the hole, the disc kind in the band below it.
    const double titleHeight = R - r - 14;
    // The title's box runs from 6 points inside the outer edge to 8 points above the hole; with R
    // about 165.8 and r about 58.1 it is 93.7 high.
    words(painter, project.name, systemFont(20, QFont::Black),
          QRectF(c.x() - mm(46.8), c.y() - r - 8 - titleHeight, mm(93.6), titleHeight), Qt::AlignHCenter, true, true);
    const double kindHeight = R - r - 20;
    // This box keeps 10 points clear of both the hole and the outer edge.
    words(painter, discKind(project.format), systemFont(10, QFont::Normal),
          QRectF(c.x() - mm(35.1), c.y() + R - 10 - kindHeight, mm(70.2), kindHeight), Qt::AlignHCenter, true, true);
    // The ring clip goes before the circles are drawn, as it would cut away half of each line's
    // width.
    painter.restore();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    cuttingLine(painter);
    painter.drawEllipse(c, R, R);
    painter.drawEllipse(c, r, r);
    painter.restore();
}

std::string backText(const Project& project) {
    std::string text = project.name + "\n\n";
    // The cap bounds the list's length; cover() draws this text clipped to the back panel.
    for (size_t i = 0; i < project.media.size() && i < 24; ++i)
        text += project.media[i].name + "    " + playingLength(project.media[i].duration()) + "\n";
    const PictureChoice choice = project.pictureChoice();
    text += "\n" + discKind(project.format) + " · " + choice.standard.picture(project.format, choice.progressive) +
            " · " + formatTime(project.totalDuration());
    return text;
}

// Lays the panels out from left to right as back, spine and front. With back and spine at 0 the
// front fills the whole rectangle.
void cover(QPainter& painter, const Project& project, const QImage& picture, const QRectF& rect, double back,
           double spine) {
    const double P = mm(back), S = mm(spine);
    const double x = rect.x(), y = rect.y(), W = rect.width(), H = rect.height();
    painter.save();
    painter.setClipRect(rect);
    const QRectF front(x + P + S, y, W - P - S, H);
    fill(painter, picture, front);
    // The title is centred in the top 40 percent of the front, with 24 points kept free above and
    // below.
    words(painter, project.name, systemFont(28, QFont::Black),
          QRectF(front.x() + 18, y + 24, front.width() - 36, 0.4 * H - 48), Qt::AlignHCenter, true, true);
    if (S > 0) {
        painter.fillRect(QRectF(x + P, y, S, H), QColor::fromRgbF(0.08f, 0.08f, 0.08f));
        painter.save();
        painter.translate(x + P + S / 2, y + H / 2);
        // The origin is now the spine's centre, and a turn of 90 degrees clockwise makes the words
        // read from top to bottom. The box's width therefore runs along the spine and its height
        // across it.
        painter.rotate(90);
        const double length = H - 24;
        words(painter, project.name, systemFont(11, QFont::Black), QRectF(-length / 2, -S / 2, length, S),
              Qt::AlignHCenter, false, true);
        painter.restore();
        const QRectF backPanel(x, y, P, H);
        fill(painter, picture, backPanel);
        // A black veil of alpha 184 over the art keeps the small white text readable, so it has to
        // come between the picture and the words.
        painter.fillRect(backPanel, QColor(0, 0, 0, int(std::lround(0.72 * 255))));
        words(painter, backText(project), systemFont(10, QFont::Normal),
              QRectF(x + 16, y + 20, P - 32, H - 40), Qt::AlignLeft, true, false);
    }
    // Lifts the clip so that the outline keeps its full width at the edge.
    painter.restore();
    painter.save();
    cuttingLine(painter);
    painter.drawRect(rect);
    if (S > 0) {
        painter.drawLine(QPointF(x + P, y), QPointF(x + P, y + H));
        painter.drawLine(QPointF(x + P + S, y), QPointF(x + P + S, y + H));
    }
    painter.restore();
}

void note(QPainter& painter, const std::string& text, const QRectF& page) {
    painter.save();
    painter.setPen(noteGrey);
    painter.setFont(systemFont(8, QFont::Normal));
    painter.drawText(QPointF(page.left() + 24, page.bottom() - 18), QString::fromStdString(text));
    painter.restore();
}

void pdf(const Project& project, const std::filesystem::path& file) {
    const std::string failure = "The label could not be written to " + file.filename().string() + ".";
    const QPageSize paper = paperSize();
    const QImage art = picture(project);
    const CaseSize box = caseSize(project.format);

    // Made in memory and written by the path's own bytes, which a QString may not keep.
    QByteArray bytes;
    // The buffer writes into bytes, which must outlive it and the writer.
    QBuffer out(&bytes);
    if (!out.open(QIODevice::WriteOnly)) throw WriteError(failure);
    QPdfWriter writer(&out);
    // At 72 dots per inch one painter unit is one point, as mm() assumes.
    writer.setResolution(72);
    writer.setTitle(QString::fromStdString(project.name + " — label and cover"));
    writer.setCreator("Tamber");
    // Without margins the origin is the sheet's corner, so page.center() is the middle of the
    // paper.
    writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF()));

    QPainter painter;
    if (!painter.begin(&writer)) throw WriteError(failure);
    const QSizeF portrait = paper.size(QPageSize::Point);
    QRectF page(QPointF(), portrait);
    label(painter, project, art, page.center());
    note(painter, "Cut along the grey line. Print at 100% (no scaling).", page);

    // Only the width decides: a DVD insert needs about 774 points and turns A4, which is 595 wide,
    // while a Video CD front needs 343 and stays upright.
    const bool turn = portrait.width() < mm(box.width);
    // Set before newPage() so that it applies to the second page and not the finished first one.
    writer.setPageOrientation(turn ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!writer.newPage()) throw WriteError(failure);
    if (turn) page = QRectF(0, 0, portrait.height(), portrait.width());
    const QSizeF size(mm(box.width), mm(box.height));
    cover(painter, project, art, QRectF(page.center() - QPointF(size.width() / 2, size.height() / 2), size), box.back,
          box.spine);
    note(painter, "Cut along the grey line and fold at the spine lines. Print at 100% (no scaling).", page);
    // Ending the painter completes the PDF, so the bytes are read only after this.
    if (!painter.end()) throw WriteError(failure);
    try {
        writeAtomically(file, std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const WriteError&) {
        // Replaces the inner message with the one that names the file.
        throw WriteError(failure);
    }
}

} // namespace tamber::DiscArt
