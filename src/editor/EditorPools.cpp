#include "editor/EditorPools.h"

namespace tamber {

EditorPools::EditorPools(Priority priority)
    : lookups(2, priority),
      extractions(1, priority),
      pictures(2, priority),
      cards(1, priority),
      frames(1, priority),
      grabs(1, priority),
      levels(2, priority),
      drawings(2, priority),
      priority_(priority) {
    // An import's probes go first: what these look up for the lists and the inspector can wait.
    for (WorkPool* pool : {&lookups, &pictures, &levels}) pool->giveWay();
}

void EditorPools::stop() {
    for (WorkPool* pool : all()) pool->cancel();
    for (WorkPool* pool : all()) pool->wait();
}

void EditorPools::waitForAll() {
    for (WorkPool* pool : all()) pool->wait();
}

std::array<WorkPool*, 8> EditorPools::all() {
    return {&lookups, &extractions, &pictures, &cards, &frames, &grabs, &levels, &drawings};
}

} // namespace tamber
