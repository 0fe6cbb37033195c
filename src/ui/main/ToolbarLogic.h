#pragma once
// The toolbar's texts and the capacity meter's figures, without a widget: the disc badge's line,
// and what the meter shows of a bit-rate plan on the project's disc.
#include "model/Project.h"

#include <QString>

#include <cstdint>
#include <string>

namespace tamber::ui::ToolbarLogic {

// "SD DVD · 576i · PAL (25 fps) · 16:9 Widescreen"; the Blu-ray family ends with the picture.
QString discLine(const Project& project);

enum class Fill { green, orange, red };

struct Meter {
    QString sizeLabel;  // the disc size: "DVD-5 (4.7 GB)"
    QString estimate;   // "4.2 GB · 5400 kb/s"
    double fraction = 0; // of the disc the estimate fills, at most 1.2
    double bar = 0;      // how much of the track the bar covers, 0 … 1
    Fill fill = Fill::green;
    QString help;        // the plan's sentence
};

Meter meter(const Project& project, std::int64_t estimatedBytes, std::int64_t videoRate, const std::string& summary,
            const std::string& estimatedText);

} // namespace tamber::ui::ToolbarLogic
