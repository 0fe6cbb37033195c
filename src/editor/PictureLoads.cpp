/*
 * Runs picture work on one of the editor's pools and hands the result to `done` through the
 * mailbox's post. The entry points differ in the pool they use and in whether the picture comes
 * from the shared cache or from the caller's own work.
 */
#include "editor/PictureLoads.h"

#include "editor/EditorPools.h"
#include "media/ImageCache.h"

namespace tamber::PictureLoads {

namespace {

void runThenPost(WorkPool& pool, MainThreadMailbox::Post post, std::function<QImage()> work, Done done) {
    pool.async([post = std::move(post), work = std::move(work), done = std::move(done)] {
        QImage picture = work();
        // Copies, not references: the posted call may run after this work item and its captures
        // are gone.
        post([done, picture] { done(picture); });
    });
}

} // namespace

void thumbnail(EditorPools& pools, MainThreadMailbox::Post post, const std::filesystem::path& file, int max,
               Done done) {
    pools.pictures.async([post = std::move(post), file, max, done = std::move(done)] {
        QImage picture = ImageCache::shared().image(file, max);
        post([done, picture] { done(picture); });
    });
}

void drawing(EditorPools& pools, MainThreadMailbox::Post post, std::function<QImage()> work, Done done) {
    runThenPost(pools.cards, std::move(post), std::move(work), std::move(done));
}

void frame(EditorPools& pools, MainThreadMailbox::Post post, std::function<QImage()> work, Done done) {
    runThenPost(pools.frames, std::move(post), std::move(work), std::move(done));
}

} // namespace tamber::PictureLoads
