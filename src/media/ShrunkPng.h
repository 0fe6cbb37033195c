#pragma once
// PNG pictures too large to decode whole (a 20000 × 20000 scan is 1.6 GB of pixels, more than Qt
// agrees to allocate, and more than a slide needs): read row by row and shrunk while reading, so
// only one row and one row of sums are ever held.
#include <QImage>
#include <QIODevice>

namespace tamber {

// The PNG picture on `device` (from its start) shrunk by the whole factor that brings its longer
// side to at most `maxPixels`, each pixel the mean of the block it stands for; premultiplied
// ARGB. Null when the bytes are no PNG libpng reads, or an interlaced one (its passes each cover
// the whole picture, so it cannot be read a row at a time).
QImage shrunkPng(QIODevice& device, int maxPixels);

} // namespace tamber
