#include "editor/EditorPools.h"

#include "media/ImageCache.h"

#include <initializer_list>

namespace tamber {

EditorPools& EditorPools::shared() {
    ImageCache::shared();
    static EditorPools pools;
    return pools;
}

void EditorPools::stop() {
    const auto all = {&lookups, &extractions, &pictures, &cards};
    for (WorkPool* pool : all) pool->cancel();
    for (WorkPool* pool : all) pool->wait();
}

void EditorPools::waitForAll() {
    for (WorkPool* pool : {&lookups, &extractions, &pictures, &cards}) pool->wait();
}

} // namespace tamber
