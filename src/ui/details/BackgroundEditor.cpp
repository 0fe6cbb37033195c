/*
 * Shows and edits one menu's background. Clicks and committed numbers go to the model as commands
 * addressed by menuID_; the widgets are not changed there, but by refresh(), which runs on each
 * projectChanged and reads the menu at index_. Rows for all three kinds are made once in the
 * constructor, and refresh() shows those of the current kind. So a change made elsewhere, such as
 * an undo, shows up by the same path.
 */
#include "ui/details/BackgroundEditor.h"

#include "editor/FieldCommands.h"
#include "editor/MenuCommands.h"
#include "editor/MenuFields.h"
#include "ui/details/ColourWell.h"
#include "ui/details/DetailsLogic.h"
#include "ui/details/DetailsParts.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/NavyButton.h"
#include "ui/widgets/ImportPanels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <filesystem>

namespace tamber::ui {

namespace P = DetailsParts;

namespace {

using Bound::menuAt;

// The last part of the path only: /films/loop.mp4 shows as loop.mp4.
QString fileName(const std::string& path) { return QString::fromStdString(std::filesystem::path(path).filename().string()); }

} // namespace

BackgroundEditor::BackgroundEditor(AppModel& model, int index, QWidget* parent)
    : QWidget(parent), model_(model), index_(index) {
    // Taken once, at construction; without a menu at index_ it keeps its default value.
    if (const DiscMenu* m = menuAt(model_, index_)) menuID_ = m->id;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* kinds = P::row(6);
    const QString titles[3] = {"Colour", "Picture…", "Video…"};
    for (int i = 0; i < 3; ++i) {
        // Made without a parent; adding the line to the column, which belongs to this widget,
        // gives each button one.
        kinds_[i] = new NavyButton(titles[i]);
        kinds->addWidget(kinds_[i]);
    }
    kinds->addStretch(1);
    column->addLayout(kinds);
    // Switching to a colour starts from this opaque dark blue, which the well can then change.
    connect(kinds_[0], &NavyButton::clicked, this,
            [this] { model_.menus().setBackground(menuID_, MenuBackground::color(RGBA{0.06, 0.09, 0.2, 1})); });
    connect(kinds_[1], &NavyButton::clicked, this, [this] {
        const auto file = ImportPanels::picture(model_.prompter(), "Choose a still picture for the menu background");
        // Choosing no file leaves the background as it was.
        if (!file) return;
        model_.menus().setBackground(menuID_, MenuBackground::image(file->string()));
    });
    connect(kinds_[2], &NavyButton::clicked, this, [this] {
        const auto file =
            ImportPanels::video(model_.prompter(), "Choose a video for a moving background (up to 30 seconds are used)");
        if (!file) return;
        model_.menus().setVideoBackground(menuID_, *file, MenuCommands::Step::own);
    });

    colourRow_ = new QWidget(this);
    auto* colourLine = P::row(8);
    // The layout is set on the row first, so widgets added to it get the row as parent and are
    // hidden with it.
    colourRow_->setLayout(colourLine);
    colourLine->addWidget(P::label(QStringLiteral("Colour")));
    well_ = new ColourWell(QStringLiteral("Colour"), false,
                           [this](const RGBA& c) { FieldCommands::write(model_, MenuFields::backgroundColour(menuID_), c); });
    colourLine->addWidget(well_);
    colourLine->addStretch(1);
    column->addWidget(colourRow_);
    picture_ = new InfoRow(QStringLiteral("Picture"), QString(), this);
    column->addWidget(picture_);

    QVBoxLayout* videoColumn = nullptr;
    videoRows_ = P::columnWidget(&videoColumn, 4, this);
    video_ = new InfoRow(QStringLiteral("Video"), QString(), videoRows_);
    videoColumn->addWidget(video_);
    auto* times = P::row(4);
    times->addWidget(P::label(QStringLiteral("Start at")));
    start_ = new Bound::NumberField(QStringLiteral("Start at"), 50, 2, videoRows_);
    times->addWidget(start_);
    times->addWidget(P::label(QStringLiteral("s, play")));
    length_ = new Bound::NumberField(QStringLiteral("Length"), 44, 2, videoRows_);
    times->addWidget(length_);
    times->addWidget(P::label(QStringLiteral("s")));
    times->addStretch(1);
    videoColumn->addLayout(times);
    videoColumn->addWidget(P::note(QStringLiteral("Menu videos loop and are limited to 30 seconds.")));
    column->addWidget(videoRows_);
    // A number that is not finite never reaches here: the field refuses it.
    connect(start_, &Bound::NumberField::committed, this, [this](double typed) {
        // The stored value is what DetailsLogic::backgroundStart makes of the typed number, and
        // refresh() puts the stored one back in the field.
        FieldCommands::write(model_, MenuFields::backgroundStart(menuID_), DetailsLogic::backgroundStart(typed));
    });
    connect(length_, &Bound::NumberField::committed, this, [this](double typed) {
        FieldCommands::write(model_, MenuFields::backgroundLength(menuID_), DetailsLogic::backgroundLength(typed));
    });

    // Last, because refresh() uses the widgets made above.
    connect(&model_, &AppModel::projectChanged, this, &BackgroundEditor::refresh);
    refresh();
}

void BackgroundEditor::refresh() {
    const DiscMenu* m = menuAt(model_, index_);
    // Told before the early return, so the editor reacts when its menu is gone, too.
    DetailsParts::showWhilePresent(this, m != nullptr);
    if (!m) return;
    const auto& bg = m->background;
    kinds_[0]->setOn(bg.isColor());
    kinds_[1]->setOn(bg.isImage());
    kinds_[2]->setOn(bg.isVideo());
    colourRow_->setVisible(bg.isColor());
    picture_->setVisible(bg.isImage());
    videoRows_->setVisible(bg.isVideo());
    // Only the accessor for the current kind gives a value, so the hidden rows keep what they last
    // showed.
    if (const RGBA* c = bg.asColor()) well_->setColour(*c);
    if (const std::string* path = bg.imagePath()) picture_->setValue(fileName(*path));
    if (const auto* v = bg.asVideo()) {
        video_->setValue(fileName(v->path));
        start_->setValue(v->start);
        length_->setValue(v->length);
    }
}

} // namespace tamber::ui
