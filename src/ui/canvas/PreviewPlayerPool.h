#pragma once
// The players of the moving previews, kept from one menu view to the next. Starting an mpv handle
// holds the GUI thread for milliseconds per preview, and a menu is shown again and again (selected,
// then shown read-only beside a playlist, then selected again), so a view that goes gives its
// previews' players back, emptied, and the next view's previews play on them.
#include <QObject>
#include <QSize>

#include <cstddef>
#include <memory>
#include <vector>

namespace tamber {
class Player;
}

namespace tamber::ui {

class PreviewPlayerPool : public QObject {
    Q_OBJECT
public:
    // Idle players kept; one given back past these ends, as a menu rarely plays more previews.
    static constexpr std::size_t kept = 6;

    explicit PreviewPlayerPool(QObject* parent = nullptr);
    ~PreviewPlayerPool() override;

    // An idle player, or a new one drawing pictures of `size`. Throws std::runtime_error when
    // libmpv cannot start.
    std::unique_ptr<Player> take(QSize size);
    // Takes back a player that played a preview: emptied, it waits for the next.
    void give(std::unique_ptr<Player> player);

    std::size_t idle() const { return idle_.size(); }
    // Players made so far.
    int made() const { return made_; }

private:
    std::vector<std::unique_ptr<Player>> idle_;
    int made_ = 0;
};

} // namespace tamber::ui
