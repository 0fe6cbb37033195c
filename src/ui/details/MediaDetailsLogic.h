#pragma once
// The media, slideshow, project and playlist inspectors' rules that need no widget: the facts'
// texts and notes, the quality note's sentence, the subtitle timing choices, the number fields'
// reading and clamping, the slideshow's running time, the project's film share and bit-rate
// slider, and where a playlist is played from.
#include "model/Project.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>
#include <utility>

namespace tamber::ui::MediaDetailsLogic {

// ---- a video's facts

// "1920 × 1080", with " (PAR 1.067)" when the pixel aspect is not exactly 1.
QString sizeText(const MediaInfo& info);
// "23.976 fps", with " interlaced" when it is.
QString frameRateText(const MediaInfo& info);
// The whole file's length in hours, minutes, seconds and frames at its own rate; a rate that is
// not a positive finite number gives no frames to count ("00:00:05:00").
QString durationText(const MediaInfo& info);
// The disc's own rate: 25, 30000/1001 or 24000/1001.
double discRate(TVStandard standard);
// "This is 23.98 fps; the disc is PAL 25.00 fps, so its frame rate is converted." when the rates
// differ by more than 0.02.
std::optional<QString> frameRateNote(const MediaInfo& info, const Project& project);
// "Scaled down to 720 × 576 for the disc." for a video more than twice the disc's width, on a
// Video CD or DVD only.
std::optional<QString> scalingNote(const MediaInfo& info, const Project& project);

// ---- the quality note, the HD picture and the title set

// "50" for PAL, "59.94" otherwise.
QString rateText(TVStandard standard);
// 720p for 1 … 720 lines, 1080i otherwise (0 lines too).
HDPicture automaticHDPicture(const MediaInfo& info);
HDPicture effectiveHDPicture(const MediaItem& item);
// "720p50", "1080i59.94".
QString hdPictureName(HDPicture picture, TVStandard standard);

// What the copy-or-encode decision and the plan say of one video.
struct Verdict {
    bool video = false;       // the picture can be copied
    bool audio = false;       // the sound can be copied
    QString reason;           // why it is re-encoded
    bool copiedByPlan = false; // the plan copies it
    bool doubleRate = false;  // the disc carries it at twice its rate
};
struct Quality {
    bool kept = false; // the green look; otherwise the secondary one
    QString sentence;
};
Quality qualityNote(const Verdict& verdict, const MediaItem& item, TVStandard standard);
// The note under "On the disc".
QString hdPictureNote(HDPicture effective, TVStandard standard);
// "In title set 2 of 2. …"; none with one set or when the item is in none.
std::optional<QString> titleSetNote(const Project& project, int index);

// ---- numbers typed into fields

// The clamping of typed numbers (reading them is Bound::readNumber).
double clampOffset(double seconds);      // −600 … 600
double clampSlideLength(double seconds); // 1 … 60

// ---- the subtitle editor

struct Speed {
    double factor;
    const char* name;
};
// The five "Timed for" choices, "This video" first.
const std::vector<Speed>& speeds();
// The choice nearest the stored speed (the earlier one on a tie).
int nearestSpeed(double speed);
// "12%": the value times 100, halves away from zero.
QString percentText(double value);

// ---- the slideshow settings

// Stores the slideshow's running time as the item's duration (0 without a slideshow); nothing
// when the position is not in the project.
void retime(Project& project, int index);
// The "Transition Length" slider's top: half the slide length, at most 4 s.
double transitionTop(double slideLength);
// "19%": the whole-number part of (zoom − 1) × 100, cut toward zero.
QString zoomText(double zoom);

// ---- the project inspector

// The share of the video running time (slideshows left out) at 23.976 fps; 0 without any.
double filmShare(const Project& project);
// The stored rate for a slider value: whole 100,000s, cut toward zero.
std::int64_t sliderRate(double value);
// The slider's range in bit/s for the project's disc kind, from the kind's own entry (none for
// a Video CD).
std::optional<std::pair<std::int64_t, std::int64_t>> rateRange(const Project& project);
// "Every link goes somewhere" for 0, else "2 links to look at".
QString connectionsText(int problems);
// "3 items, 4:05".
QString mediaText(const Project& project);
// "2 · 1 playlist", or the bare menu count without playlists.
QString menusText(const Project& project);
// The disc sizes a format offers with their names.
QVector<std::pair<DiscSize, QString>> discSizes(DiscFormat format);
// The note under the Blu-ray "Picture" picker; none for the other formats and 4K.
std::optional<QString> pictureNote(const Project& project);
// The film hint's sentence when most of the video time is film rate; none otherwise.
std::optional<QString> filmHint(const Project& project);

// ---- the playlist inspector

// Where the playlist is played from: "First Play", the menus (sorted, " (time-out)" for a
// time-out), then "after " each item and each playlist whose End Action plays it.
QStringList playedFrom(const UUID& playlist, const Project& project);

} // namespace tamber::ui::MediaDetailsLogic
