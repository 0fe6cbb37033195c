#pragma once
// The side columns' widths from the texts they must show, measured in the theme's pixel fonts:
// the media rows' details lines and names on the left, the inspectors' longest picker texts on
// the right. Recomputed from the whole project on every layout; there is no cache.
#include "model/Project.h"

#include <QFont>
#include <QString>

#include <optional>

namespace tamber::ui::ColumnFit {

// The single-line width of the text in the interface font at that size and weight, rounded up.
double width(const QString& text, double size, QFont::Weight weight);

// The media row's details line: its length, picture size (or slide count) and chapter count,
// and the FIRST PLAY mark when the item plays first.
double detailsWidth(const MediaItem& item, const Project& project);

// Each 0 without a project.
double mediaDetails(const std::optional<Project>& project);
double media(const std::optional<Project>& project);
double inspector(const std::optional<Project>& project);

} // namespace tamber::ui::ColumnFit
