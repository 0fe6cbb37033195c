#pragma once
// What the editor's viewer asks of the media and sound-level layers, off the main thread: still
// frames of files the player cannot play, one grab at a time through the shared picture cache,
// and sound-level envelopes for the meters. Results come back on the main thread through the
// editor controller, and only while the asking view still exists.
#include "analysis/AudioEnvelope.h"

#include <QImage>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tamber {
class AppModel;
}

namespace tamber::ViewerMedia {

// Whether the viewer's player can play the file (else it shows still frames).
bool playable(const std::filesystem::path& file);

// The widest still frame the viewer fetches.
constexpr int stillWidth = 1280;
// The still-frame job of a playhead: a new picture every quarter second (t × 4, toward zero).
long long stillJob(double playhead);
// The shared cache's key of a still: the file's stamp, "@", tenths of a second, "#", the width.
std::string stillKey(const std::filesystem::path& file, double at);

// The frame at `at` from the cache or, on a miss, grabbed on the viewer's one grab worker (a
// grab still waiting is dropped for this newer one). `done` runs on the main thread with the
// picture (null when none could be made) unless `asker` is gone by then.
void stillFrame(AppModel& model, const std::filesystem::path& file, double at, QPointer<QObject> asker,
                std::function<void(QImage)> done);

// Draws a picture on the windows' drawing worker (two at a time); `done` runs on the main thread
// with it unless `asker` is gone by then. Whoever asks drops a result it no longer wants.
void draw(AppModel& model, std::function<QImage()> work, QPointer<QObject> asker, std::function<void(QImage)> done);
// The same for a thumbnail strip (the timeline's frames), on the picture worker: it gives way to
// an import's probes, as an import selects each batch's last video and would otherwise start a
// strip of frame grabs per batch that takes the cores from the probes.
void drawStrip(AppModel& model, std::function<QImage()> work, QPointer<QObject> asker,
               std::function<void(QImage)> done);

// The kept envelope of the file, if measured already; never measures.
std::optional<AudioEnvelope> cachedLevels(const std::filesystem::path& file);
// The envelope, measured on a worker when not kept; `done` runs on the main thread (with none
// when the file holds no sound) unless `asker` is gone by then. A measurement whose asker went
// away still finishes and is kept.
void levels(AppModel& model, const std::filesystem::path& file, QPointer<QObject> asker,
            std::function<void(std::optional<AudioEnvelope>)> done);

} // namespace tamber::ViewerMedia
