#include "editor/PictureLoads.h"

#include "editor/EditorPools.h"
#include "media/ImageCache.h"

namespace tamber::PictureLoads {

namespace {

WorkPool& thumbnails() { return EditorPools::shared().pictures; }
WorkPool& drawings() { return EditorPools::shared().cards; }

} // namespace

void thumbnail(MainThreadMailbox::Post post, const std::filesystem::path& file, int max, Done done) {
    thumbnails().async([post = std::move(post), file, max, done = std::move(done)] {
        QImage picture = ImageCache::shared().image(file, max);
        post([done, picture] { done(picture); });
    });
}

void drawing(MainThreadMailbox::Post post, std::function<QImage()> work, Done done) {
    drawings().async([post = std::move(post), work = std::move(work), done = std::move(done)] {
        QImage picture = work();
        post([done, picture] { done(picture); });
    });
}

void waitForAll() {
    thumbnails().wait();
    drawings().wait();
}

} // namespace tamber::PictureLoads
