#pragma once
// The connections sheet: where everything on the disc leads (what starts when the disc goes in,
// each menu's buttons, what follows each video and playlist) and every dead end or broken link
// on the way. It edits nothing: a click on a line selects its subject in the editor and closes
// the sheet. Groups are made as they scroll into view, so a large project opens at once.
#include "editor/ConnectionsReport.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tamber {
class AppModel;
}

namespace tamber::ui {

class ConnectionsSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 620;
    static constexpr int height = 600;

    explicit ConnectionsSheet(AppModel& model, QWidget* parent = nullptr);
    // The groups made so far (those scrolled into view), each a box whose first button is the
    // group's header and whose other buttons are its rows.
    std::vector<QWidget*> madeGroups() const;
    size_t shownGroupCount() const { return groups_.size(); }

private:
    void reload();
    void fill();
    QWidget* makeGroup(const ConnectionGroup& group);
    void choose(const std::optional<Selection>& select);

    AppModel& model_;
    std::vector<ConnectionGroup> groups_;
    size_t made_ = 0;
    QLabel* count_;
    QCheckBox* problemsOnly_;
    QScrollArea* scroll_;
    QWidget* content_;
    QVBoxLayout* column_;
    QPushButton* done_;
};

} // namespace tamber::ui
