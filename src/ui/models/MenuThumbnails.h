#pragma once
// The small pictures of the menus list. Each menu's picture is drawn off the GUI thread on the
// editor's picture pool, kept in one cache for the whole process under a key made from the menu's
// content and the design size (so an identical menu, or a menu changed back, shows its picture at
// once), and, once a row has a picture, drawn again only after the menu has stood still for 0.4 s.
// A result for a key that is no longer the row's is thrown away.
#include "editor/AppModel.h"
#include "editor/EditorPools.h"
#include "model/Project.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

class QTimer;

namespace tamber::ui {

namespace MenuThumbnailRules {
inline constexpr int width = 128;
inline constexpr int pauseMilliseconds = 400;
inline constexpr size_t cacheCount = 200;
// 128 pixels wide and 128 × H / W high (halves away from zero); none for a design size without
// area or whose height would be no whole number.
std::optional<QSize> pixels(Size design);
// The content key: a hash of every field of the menu and of the design size (none without a
// project).
std::string key(const DiscMenu& menu, std::optional<Size> design);
} // namespace MenuThumbnailRules

class MenuThumbnails : public QObject {
    Q_OBJECT
public:
    explicit MenuThumbnails(EditorPools& pools, QObject* parent = nullptr);
    ~MenuThumbnails() override;

    // Follows the project: new keys are looked up, rendered or scheduled; rows that went are forgotten.
    void update(const std::optional<Project>& project);
    // The picture a menu's row shows now; null for the placeholder.
    QImage picture(const UUID& menu) const;

    // How many pictures have been drawn in this process (tests).
    static int renders();

signals:
    void changed(const UUID& menu);

private:
    struct Slot {
        std::string key;
        QImage picture;
        DiscMenu menu;
        Size design;
        QTimer* pause = nullptr;
        bool waiting = false;  // a render for the key is asked for or under way
    };
    void render(const UUID& menu);

    EditorPools& pools_;
    std::optional<Project> project_;
    std::unordered_map<UUID, Slot> slots_;
    MainThreadMailbox mailbox_;
};

} // namespace tamber::ui
