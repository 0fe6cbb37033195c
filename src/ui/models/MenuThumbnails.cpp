/*
 * Keeps one slot per menu of the project last passed in and brings its picture up to date in
 * steps: compare the menu, compute its key, ask the cache and, failing that, draw. A menu without
 * a picture is drawn at once, while one that already shows a picture waits behind a restartable
 * timer. Drawing works on copies in the pool, and the result comes back through the mailbox, where
 * it must match the slot's current key before it reaches the slot or the cache.
 */
#include "ui/models/MenuThumbnails.h"

#include "editor/EditorPools.h"
#include "editor/ListPictures.h"
#include "render/MenuRenderer.h"

#include <QTimer>

#include <cmath>

namespace tamber::ui {

namespace {

// Atomic because jobs in the pool add to it while renders() may be reading it.
std::atomic<int> renderCount{0};

ImageCache& cache() {
    static ImageCache pictures(MenuThumbnailRules::cacheCount, ImageCache::defaultCostLimit);
    return pictures;
}

QImage draw(const Project& project, const DiscMenu& menu) {
    const Size design = project.designSize();
    const auto pixels = MenuThumbnailRules::pixels(design);
    if (!pixels) return {};
    const MenuRenderer renderer(project);
    std::vector<const MenuElement*> shown;
    for (const MenuElement& element : menu.elements)
        if (!element.hidden) shown.push_back(&element);
    renderer.fetchFrames(&menu.background, shown, design);
    auto ctx = MenuRenderer::context(*pixels, design, false);
    renderer.drawBackground(menu, *ctx);
    for (const MenuElement* element : shown) renderer.draw(*element, *ctx);
    return ctx->take();
}

} // namespace

namespace MenuThumbnailRules {

std::optional<QSize> pixels(Size design) {
    // Written as a negated test so that a NaN, which fails both comparisons, is turned down along
    // with zero and negative sizes.
    if (!(design.width > 0 && design.height > 0) || !std::isfinite(design.width) || !std::isfinite(design.height))
        return std::nullopt;
    const double height = std::round(width * design.height / design.width);
    // A 720 × 480 design gives 85.33, rounded to 85; a 1 × 1000 one gives 128000 and is refused,
    // which also keeps the conversion to int in range.
    if (!(height >= 1 && height <= 16384)) return std::nullopt;
    return QSize(width, int(height));
}

std::string key(const DiscMenu& menu, std::optional<Size> design) {
    // The record layer's hash walks every field of the menu, as its coding does, without
    // writing the menu out: a menu of ten thousand elements is keyed in a millisecond.
    std::size_t seed = hashValue(menu);
    hashMix(seed, design.has_value());
    if (design) hashAppend(seed, *design);
    return std::to_string(seed);
}

} // namespace MenuThumbnailRules

MenuThumbnails::MenuThumbnails(EditorPools& pools, QObject* parent) : QObject(parent), pools_(pools), mailbox_(this) {}

// The result callbacks hold a bare this, so the mailbox is closed before the members they use are
// destroyed.
MenuThumbnails::~MenuThumbnails() { mailbox_.close(); }

int MenuThumbnails::renders() { return renderCount.load(); }

QImage MenuThumbnails::picture(const UUID& menu) const {
    auto found = slots_.find(menu);
    return found == slots_.end() ? QImage() : found->second.picture;
}

void MenuThumbnails::update(const std::optional<Project>& project) {
    project_ = project;
    std::unordered_set<UUID> live;
    if (project_) {
        const Size design = project_->designSize();
        for (const DiscMenu& menu : project_->menus) {
            live.insert(menu.id);
            // A new menu gets an empty slot here, and its empty key sends it past the comparison
            // below.
            Slot& slot = slots_[menu.id];
            // Most changes of the project leave a menu as it was: its lists still share storage.
            if (!slot.key.empty() && slot.design == design && slot.menu == menu) continue;
            slot.menu = menu;
            slot.design = design;
            std::string key = MenuThumbnailRules::key(menu, design);
            if (slot.key == key) continue;
            slot.key = key;
            // The flag belongs to the old key: a job still under way for that one must not hold
            // back a job for the new key.
            slot.waiting = false;
            if (QImage hit = cache().find(key); !hit.isNull()) {
                // Otherwise the timer of an earlier change would still fire and draw a picture
                // that is already on show.
                if (slot.pause) slot.pause->stop();
                slot.picture = hit;
                emit changed(menu.id);
                continue;
            }
            if (slot.picture.isNull()) {
                render(menu.id);
                continue;
            }
            if (!slot.pause) {
                slot.pause = new QTimer(this);
                slot.pause->setSingleShot(true);
                slot.pause->setInterval(MenuThumbnailRules::pauseMilliseconds);
                connect(slot.pause, &QTimer::timeout, this, [this, id = menu.id] { render(id); });
            }
            slot.pause->start();  // a further change starts the pause again
        }
    }
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (live.contains(it->first)) {
            ++it;
            continue;
        }
        delete it->second.pause;
        it = slots_.erase(it);
    }
}

void MenuThumbnails::render(const UUID& id) {
    auto found = slots_.find(id);
    if (found == slots_.end() || !project_) return;
    Slot& slot = found->second;
    if (slot.waiting) return;
    slot.waiting = true;
    // Copies, so the job reads neither the slot nor project_, which update() may change meanwhile.
    auto work = [project = *project_, menu = slot.menu] {
        ++renderCount;
        return draw(project, menu);
    };
    // The key is the ticket: a result for a key the row has left is dropped.
    auto show = [this, id, key = slot.key](const QImage& picture) {
        auto found = slots_.find(id);
        if (found == slots_.end() || found->second.key != key) return;
        found->second.waiting = false;
        // A null result ends the wait but is not cached, and whatever picture the row had stays
        // up.
        if (picture.isNull()) return;
        cache().insert(key, picture, ImageCache::cost(picture));
        found->second.picture = picture;
        emit changed(id);
    };
    pools_.picture(mailbox_.poster(), std::move(work), std::move(show));
}

} // namespace tamber::ui
