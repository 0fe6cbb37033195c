// The remote's keys on menus and during titles: arrows, Enter with its short flash, number keys,
// chapter skipping and the Menu key. While the pop-up is open, arrows, Enter and numbers act on it.
#include "preview/DiscSimulator.h"

#include <QPointer>

#include <algorithm>

namespace tamber {

namespace {

// How long a pressed button shows its activate colour before its target runs.
constexpr double activation = 0.25;

const MenuButton* buttonWithID(const DiscMenu& menu, const std::optional<UUID>& id) {
    if (!id) return nullptr;
    for (const MenuButton& b : menu.buttons)
        if (b.id == *id) return &b;
    return nullptr;
}

} // namespace

void DiscSimulator::press(Direction direction) {
    if (popUp_) {
        popUpMove(direction);
        return;
    }
    const DiscMenu* menu = shownMenu();
    if (!menu) return;
    const MenuButton* from = buttonWithID(*menu, selected_);
    if (!from) from = firstButton(*menu);
    if (!from) return;
    const MenuButton* to = neighbour(*menu, *from, direction);
    if (!to) return;
    publish(selected_, std::optional<UUID>(to->id));
    publish(activated_, false);
}

void DiscSimulator::enter() {
    if (popUp_) {
        popUpEnter();
        return;
    }
    const DiscMenu* menu = shownMenu();
    if (!menu) return;
    const MenuButton* button = buttonWithID(*menu, selected_);
    if (!button || activated_) return;
    publish(activated_, true);
    QPointer<DiscSimulator> self(this);
    time_.after(activation, [self, menuID = menu->id, target = button->target] {
        if (!self) return;
        self->publish(self->activated_, false);
        if (self->screen_ == Screen::menu(menuID)) self->perform(target);
    });
}

void DiscSimulator::number(int n) {
    if (popUp_) {
        if (n >= 1 && std::size_t(n) <= popUpEntries().size()) {
            publish(popUpSelected_, n - 1);
            popUpEnter();
        }
        return;
    }
    const DiscMenu* menu = shownMenu();
    if (!menu || n < 1 || std::size_t(n) > menu->buttons.size()) return;
    publish(selected_, std::optional<UUID>(menu->buttons[std::size_t(n) - 1].id));
    enter();
}

void DiscSimulator::skip(bool forward) {
    const MediaItem* item = playingItem();
    if (!item) return;
    const UUID id = item->id;
    const std::vector<double> starts = item->chapterTimes();
    int k = 0;
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (starts[i] <= clock_ + 0.05) k = int(i);
    if (forward) {
        if (std::size_t(k) + 1 < starts.size()) play(id, k + 1);
        else finished(id);
        return;
    }
    // The disc's previous-chapter key always goes to the chapter before (the first restarts),
    // however far into the chapter it is pressed.
    play(id, std::max(k - 1, 0));
}

void DiscSimulator::menuKey() {
    saveResume();
    // The disc's Menu key calls the title's root menu, which goes to the first menu whichever menu
    // started the title; the Title key does the same.
    perform(PlayTarget::firstMenu());
}

} // namespace tamber
