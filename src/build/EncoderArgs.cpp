/*
 * Splits each stretch between neighbouring chapters into equal parts for key frames; the chapters
 * must come in ascending order, as they are not sorted here.
 */
#include "build/EncoderArgs.h"

#include <algorithm>
#include <cmath>

namespace tamber::Encoder {

std::vector<double> dvdKeyFrames(const std::vector<double>& chapters, double duration) {
    std::vector<double> marks = {0};
    for (double t : chapters)
        if (t > 0.05 && t < duration) marks.push_back(t);
    marks.push_back(duration);

    std::vector<double> times;
    for (size_t i = 0; i + 1 < marks.size(); ++i) {
        double a = marks[i];
        double d = marks[i + 1] - a;
        double n = std::max(std::floor(d / 0.4), 1.0);
        // A 0.7 s stretch gives n = 1, too long a gap, so it becomes two of 0.35 s.
        if (d / n > 0.6) n += 1;
        for (double k = 0; k < n; ++k) {
            double t = a + d * k / n;
            if (t < duration - 0.05) times.push_back(t);
        }
    }
    return times;
}

} // namespace tamber::Encoder
