#pragma once
// The printable disc label and case cover: one PDF of two pages at real size on the user's
// paper, page 1 the ring for the disc, page 2 the insert for the case (back, spine and front
// for DVD and Blu-ray cases, a front alone for a Video CD), with grey cutting lines and a note
// on how to print. Everything here works on a copy of the project and may run off the main thread.
#include "model/Project.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>

#include <filesystem>
#include <optional>

namespace tamber::DiscArt {

// Writes the PDF at file, replacing what is there. Throws WriteError ("The label could not be
// written to Name.pdf.") when the file cannot be made.
void pdf(const Project& project, const std::filesystem::path& file);

// The user's paper: $PAPERSIZE, then /etc/papersize, then the locale's LC_PAPER, then A4.
QPageSize paperSize();
// A paper name as /etc/papersize and $PAPERSIZE give it ("a4", "letter", …); none when unknown.
std::optional<QPageSize> namedPaper(std::string name);

// The first menu's background, else the first title's thumbnail at 1920 pixels; null for neither.
QImage picture(const Project& project);

// The drawing in PDF points with y downwards (the painter's own), the page's top left at 0, 0.
// The ground colour, with the picture scaled to cover the rectangle and centred on it.
void fill(QPainter& painter, const QImage& picture, const QRectF& rect);
void label(QPainter& painter, const Project& project, const QImage& picture, QPointF centre);
// back and spine in millimetres.
void cover(QPainter& painter, const Project& project, const QImage& picture, const QRectF& rect, double back,
           double spine);
void note(QPainter& painter, const std::string& text, const QRectF& page);

// Case sizes in millimetres by disc kind.
struct CaseSize {
    double width, height, back, spine;
};
CaseSize caseSize(DiscFormat format);
// "Video CD", "SD DVD", "HD DVD", "HD Blu-ray", "4K Blu-ray".
std::string discKind(DiscFormat format);
// The back panel's text: the name, the first 24 titles with their lengths, the information line.
std::string backText(const Project& project);

} // namespace tamber::DiscArt
