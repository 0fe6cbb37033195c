#pragma once
// The picture an encode must produce for a disc kind: frame size, frame rate, pixel shape,
// interlacing and colour, and the final filters that bring any picture to it.
#include "model/Media.h"
#include "model/Project.h"

#include <string>
#include <vector>

namespace tamber::Encoder {

struct Target {
    int width = 0;
    int height = 0;
    int displayWidth = 0;      // width of the picture shown with square pixels
    std::string rate;          // "25/1", "30000/1001", …
    double fps = 0;
    std::string sar;           // sample aspect ratio given to the picture
    bool interlaced = false;   // coded interlaced, top field first
    bool hd = false;           // BT.709 rather than BT.601 colour
    bool pal = false;
    std::string pixFmt;
    std::string fieldRate;     // woven targets only: the rate of the frames that become fields
    bool weave = false;        // pairs of double-rate frames become the fields of one frame
    bool psf = false;          // progressive pictures coded with interlaced flags

    // The stream colour tags of a standard-range target.
    std::vector<std::string> colourTags() const;
    // The colour options of the final scale filter, beginning with ":".
    std::string colour(const MediaInfo* source) const;
    // The final filters that make the disc picture, without labels. `forceRate` sets the frame
    // rate there (a woven target's field rate); without it the frames come at that rate already.
    std::string toDisc(const MediaInfo* source, bool forceRate) const;
    // The frame-rate step that opens a title's chain, ending with ",": the target's rate, or a
    // woven target's field rate.
    std::string rateStep() const;

    bool operator==(const Target&) const = default;
};

// The disc's standard target.
Target target(const Project& project);
// The target of one title: the standard target, or a double-rate one.
Target target(const Project& project, const MediaItem& item);
// 1280 × 720 progressive at twice the standard rate.
Target target720(const Project& project);
// Whether the video runs at twice the disc's frame rate and the disc can carry that.
bool doubleRate(const MediaItem& item, const Project& project);
// The Blu-ray frame-rate code of a target.
int rateCode(const Target& target);

} // namespace tamber::Encoder
