#pragma once
// The side columns' widths from the texts they must show, measured in the theme's pixel fonts:
// the media rows' details lines and names on the left, the inspectors' longest picker texts on
// the right. Recomputed from the whole project on every layout; there is no cache, but only the
// few texts that may be the widest are shaped, so a project of ten thousand names lays out at once.
#include "model/Project.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamber::ui::ColumnFit {

// The single-line width of the text in the interface font at that size and weight, rounded up.
double width(const QString& text, double size, QFont::Weight weight);

// The widest of the texts in the font, rounded up, as measuring every one of them finds it; only
// the few whose characters' advances come near the widest are shaped. 0 for no texts.
double widestText(const QStringList& texts, const QFont& font);

// The media row's details line: its length, picture size (or slide count) and chapter count,
// and the FIRST PLAY mark when the item plays first.
double detailsWidth(const MediaItem& item, const Project& project);

// Each 0 without a project.
double mediaDetails(const std::optional<Project>& project);
double media(const std::optional<Project>& project);
double inspector(const std::optional<Project>& project);

} // namespace tamber::ui::ColumnFit
