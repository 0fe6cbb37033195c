/*
 * Lets the user choose which videos get a chapter menu from one menu, through a picker for a
 * single choice or a column of check boxes. The model holds the choice: picker and boxes write it
 * with setChapterMenus, and refresh reads it back and sets the widgets from it. refresh runs at
 * construction, on projectChanged and after a picker choice. The mode is kept here, in selecting_,
 * because a stored list of one video could belong to either form.
 */
#include "ui/details/ChapterMenusSection.h"

#include "editor/DetailsSupport.h"
#include "editor/MenuCommands.h"
#include "ui/details/DetailsLogic.h"
#include "ui/details/DetailsParts.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/NavyPicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tamber::ui {

namespace P = DetailsParts;

ChapterMenusSection::ChapterMenusSection(AppModel& model, UUID menuID, QWidget* parent)
    : QWidget(parent), model_(model), menuID_(menuID) {
    QVBoxLayout* inside = nullptr;
    auto* content = P::columnWidget(&inside, 4);
    picker_ = new NavyPicker(QStringLiteral("Chapter menus"), {}, content);
    connect(picker_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        const QString choice = v.toString();
        // Switches to the check boxes and writes nothing: the stored menus stay as they are.
        if (choice == "select") {
            selecting_ = true;
            refresh();
            return;
        }
        selecting_ = false;
        // Stays empty for "none", and also when the choice does not parse as a UUID, so either one
        // clears the chapter menus.
        std::vector<UUID> list;
        if (choice != "none")
            if (auto id = UUID::parse(choice.toStdString())) list.push_back(*id);
        model_.menus().setChapterMenus(menuID_, list);
        // Called directly because the mode may have changed while the stored list did not, as when
        // going from the boxes back to the one video already ticked.
        refresh();
    });
    inside->addWidget(picker_);
    list_ = P::columnWidget(nullptr, 2, content);
    inside->addWidget(list_);
    none_ = P::note(QStringLiteral("No video can have a chapter menu yet: it must be 5 minutes or longer and have chapters."),
                    content);
    inside->addWidget(none_);
    without_ = P::note(QString(), content);
    inside->addWidget(without_);
    auto* section = new InspectorSection(QStringLiteral("Chapter menus"), content, this);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(section);
    connect(&model_, &AppModel::projectChanged, this, &ChapterMenusSection::refresh);
    refresh();
}

void ChapterMenusSection::refresh() {
    const auto& project = model_.openProject();
    DetailsParts::showWhilePresent(this, project.has_value());
    if (!project) return;
    const auto candidates = DetailsSupport::chapterMenuCandidates(*project);
    const auto current = model_.menus().chapterMenuMedia(menuID_);
    // On screen for the first time with two or more: the list stays shown from then on.
    if (!seen_) {
        seen_ = true;
        if (current.size() >= 2) selecting_ = true;
    }
    // Two stored videos do not fit a single choice, so they bring up the list even while
    // selecting_ is false.
    const bool listShown = selecting_ || current.size() > 1;

    QVector<NavyPicker::Option> options{{QStringLiteral("none"), QStringLiteral("None")}};
    for (const MediaItem& item : candidates)
        options.push_back({QString::fromStdString(item.id.text()), QString::fromStdString(item.name)});
    options.push_back({QStringLiteral("select"), QStringLiteral("Select…")});
    {
        // A selectionChanged sent while the picker is being filled would run the handler above,
        // which writes to the model and refreshes again.
        const QSignalBlocker block(picker_);
        picker_->setOptions(options);
        picker_->setSelection(listShown          ? QStringLiteral("select")
                              : current.empty() ? QStringLiteral("none")
                                                : QString::fromStdString(current.front().text()));
    }
    picker_->setEnabled(!candidates.empty());

    QStringList keys;
    for (const MediaItem& item : candidates) keys << QString::fromStdString(item.id.text());
    list_->setVisible(listShown);
    if (listWatch_.changed(keys)) {
        for (auto* box : boxes_) box->deleteLater();
        boxes_.clear();
        boxIDs_.clear();
        for (const MediaItem& item : candidates) {
            const QString name = QString::fromStdString(item.name);
            auto* box = P::checkBox(name);
            box->setText(name + "  " + QString::number(item.chapterTimes().size()) + " chapters");
            // Copied for the handler, since item refers into a local list that is gone once
            // refresh returns.
            const UUID id = item.id;
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
                // Keeps the list up as ticks are removed: going from two videos to one would
                // otherwise turn it back into the single choice.
                selecting_ = true;
                const auto& p = model_.openProject();
                if (!p) return;
                model_.menus().setChapterMenus(menuID_,
                                               DetailsLogic::chapterList(*p, model_.menus().chapterMenuMedia(menuID_), id, on));
            });
            list_->layout()->addWidget(box);
            boxes_.push_back(box);
            boxIDs_.push_back(id);
        }
    }
    // boxes_ and boxIDs_ are filled and cleared together, so one index serves both. The ticks are
    // set on each refresh, also when the boxes were kept.
    for (size_t i = 0; i < boxes_.size(); ++i)
        Bound::showChecked(boxes_[i], std::find(current.begin(), current.end(), boxIDs_[i]) != current.end());

    none_->setVisible(candidates.empty());
    const auto without = DetailsSupport::longVideosWithoutChapters(*project);
    without_->setVisible(!without.empty());
    if (!without.empty()) {
        std::vector<std::string> names;
        for (const MediaItem& item : without) names.push_back(item.name);
        without_->setText(DetailsLogic::withoutChaptersNote(names));
    }
}

} // namespace tamber::ui
