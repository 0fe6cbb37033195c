#include "editor/PictureLoads.h"

#include "editor/EditorPools.h"
#include "media/ImageCache.h"

namespace tamber::PictureLoads {

namespace {

WorkPool& thumbnails() { return EditorPools::shared().pictures; }
WorkPool& drawings() { return EditorPools::shared().cards; }

WorkPool& frames() {
    static auto* pool = new WorkPool(1);
    return *pool;
}

void runThenPost(WorkPool& pool, MainThreadMailbox::Post post, std::function<QImage()> work, Done done) {
    pool.async([post = std::move(post), work = std::move(work), done = std::move(done)] {
        QImage picture = work();
        post([done, picture] { done(picture); });
    });
}

} // namespace

void thumbnail(MainThreadMailbox::Post post, const std::filesystem::path& file, int max, Done done) {
    thumbnails().async([post = std::move(post), file, max, done = std::move(done)] {
        QImage picture = ImageCache::shared().image(file, max);
        post([done, picture] { done(picture); });
    });
}

void drawing(MainThreadMailbox::Post post, std::function<QImage()> work, Done done) {
    runThenPost(drawings(), std::move(post), std::move(work), std::move(done));
}

void frame(MainThreadMailbox::Post post, std::function<QImage()> work, Done done) {
    runThenPost(frames(), std::move(post), std::move(work), std::move(done));
}

void waitForAll() {
    thumbnails().wait();
    drawings().wait();
    frames().wait();
}

} // namespace tamber::PictureLoads
