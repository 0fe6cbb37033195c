/*
 * Runs the viewer's slow work on the model's worker pools and posts the results back. Each request
 * copies what it needs, takes the poster from the model before queueing, and leaves the worker
 * without a reference to the model. The asker is tested inside the delivered callback rather than
 * on the worker, as it may vanish while the result is on its way. Stills and levels cancel their
 * own pool's queue first; drawings and strips do not.
 */
#include "editor/ViewerMedia.h"

#include "analysis/AudioLevels.h"
#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "media/FileStamp.h"
#include "media/ImageCache.h"
#include "media/MediaProbe.h"

#include <cmath>

namespace tamber::ViewerMedia {

bool playable(const std::filesystem::path& file) { return MediaProbe::playable(file); }

long long stillJob(double playhead) {
    if (!std::isfinite(playhead)) return 0;
    // A playhead of 2.6 gives 10.4 and so job 10, which lasts until 2.75.
    return static_cast<long long>(std::trunc(playhead * 4));
}

std::string stillKey(const std::filesystem::path& file, double at) {
    // 12.37 seconds gives "@123". Times within one tenth share a picture, while playheads a
    // quarter second apart never do.
    const double tenths = std::isfinite(at) ? std::trunc(at * 10) : 0;
    return EncodeCache::fileStamp(file).value_or(file.string()) + "@" +
           std::to_string(static_cast<long long>(tenths)) + "#" + std::to_string(stillWidth);
}

void stillFrame(AppModel& model, const std::filesystem::path& file, double at, QPointer<QObject> asker,
                std::function<void(QImage)> done) {
    model.pools().grabs.cancel();
    model.pools().grabs.async([post = model.poster(), file, at, asker, done = std::move(done)] {
        // Made on the worker, since stamping the file may have to reach the disk.
        const std::string key = stillKey(file, at);
        QImage picture = ImageCache::shared().find(key);
        if (picture.isNull()) {
            picture = MediaProbe::frame(file, std::max(at, 0.0), stillWidth);
            // A failed grab is not stored, so the next request for this key tries again.
            if (!picture.isNull()) ImageCache::shared().insert(key, picture, ImageCache::cost(picture));
        }
        post([asker, done, picture] {
            if (asker) done(picture);
        });
    });
}

void draw(AppModel& model, std::function<QImage()> work, QPointer<QObject> asker, std::function<void(QImage)> done) {
    model.pools().drawings.async([post = model.poster(), work = std::move(work), asker, done = std::move(done)] {
        QImage picture = work();
        post([asker, done, picture] {
            if (asker) done(picture);
        });
    });
}

void drawStrip(AppModel& model, std::function<QImage()> work, QPointer<QObject> asker,
               std::function<void(QImage)> done) {
    model.pools().picture(model.poster(), std::move(work), [asker, done = std::move(done)](const QImage& picture) {
        if (asker) done(picture);
    });
}

std::optional<AudioEnvelope> cachedLevels(const std::filesystem::path& file) { return AudioLevels::cached(file); }

void levels(AppModel& model, const std::filesystem::path& file, QPointer<QObject> asker,
            std::function<void(std::optional<AudioEnvelope>)> done) {
    // Only the viewer's one meter asks: a measurement still queued was for a meter since replaced
    // (an import selects each batch's last video), and would decode a whole sound track for
    // nobody. Those already running finish and are kept.
    model.pools().levels.cancel();
    model.pools().levels.async([post = model.poster(), file, asker, done = std::move(done)] {
        auto envelope = AudioLevels::envelope(file);
        post([asker, done, envelope = std::move(envelope)] {
            if (asker) done(envelope);
        });
    });
}

} // namespace tamber::ViewerMedia
