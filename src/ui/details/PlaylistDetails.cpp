/*
 * Shows one playlist of the open project and passes edits to the model's media commands. The
 * widgets are built once; refresh then fills them from the project, at the end of the constructor,
 * on projectChanged and when another playlist is chosen. Only the playlist's id is kept, and each
 * handler reads it at the moment it runs, so switching playlists needs no new connections. The End
 * Action picker is the exception: its choices depend on the id and have to be set again.
 */
#include "ui/details/PlaylistDetails.h"

#include "editor/AppModel.h"
#include "editor/MediaCommands.h"
#include "model/FormatTime.h"
#include "ui/details/BoundValues.h"
#include "ui/details/MediaDetailsLogic.h"
#include "ui/details/MediaDetailsParts.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/InfoRow.h"
#include "ui/widgets/TargetPicker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tamber::ui {

QStringList PlaylistInspector::uses(const UUID& playlist, const Project& project) {
    return MediaDetailsLogic::playedFrom(playlist, project);
}

PlaylistInspector::PlaylistInspector(AppModel& model, UUID playlist, QWidget* parent)
    : QWidget(parent), model_(model), playlist_(playlist) {
    // As tall as its rows ask at the column's width (wrapped notes included), so a long inspector
    // scrolls in the column instead of being squeezed.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* column = Details::column(this, 8);

    auto* body = new QWidget;
    auto* b = Details::column(body, 6);
    auto* nameRow = new QWidget(body);
    auto* nameLine = new FlowRow(nameRow);
    nameLine->setContentsMargins(0, 0, 0, 0);
    auto* caption = Details::caption(QStringLiteral("Name"), 12, secondaryText, nameRow);
    caption->setFixedWidth(InfoRow::labelWidth);
    nameLine->addWidget(caption);
    name_ = new TextField(nameRow);
    name_->setAccessibleName(QStringLiteral("Name"));
    name_->setPlaceholderText(QStringLiteral("Name"));
    nameLine->addWidget(name_, 1);
    // QLineEdit emits textEdited for the person's typing but not for setText, so a name written by
    // code is not sent back as a rename.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.media().renamePlaylist(playlist_, text.toStdString());
    });
    connect(name_, &QLineEdit::returnPressed, this, [this] {
        model_.media().nameBlankPlaylist(playlist_);
        // The project is looked up after the command, so the field gets the name the playlist has
        // now, including one given to a blank playlist.
        const auto& project = model_.openProject();
        const Playlist* list = project ? project->playlist(playlist_) : nullptr;
        if (!list) return;
        Bound::quietly(name_, [&] {
            // setText moves the cursor to the end and clears the selection and undo history, so it
            // is called only when the text really differs.
            if (name_->text() != QString::fromStdString(list->name)) name_->setText(QString::fromStdString(list->name));
        });
    });
    b->addWidget(nameRow);
    items_ = new InfoRow(QStringLiteral("Items"), QString(), body);
    b->addWidget(items_);
    runningTime_ = new InfoRow(QStringLiteral("Running time"), QString(), body);
    b->addWidget(runningTime_);
    playedFrom_ = new InfoRow(QStringLiteral("Played from"), QString(), body);
    // The places are joined into one line of text, which can grow wider than the column.
    playedFrom_->value()->setWordWrap(true);
    b->addWidget(playedFrom_);
    empty_ = Details::note(QStringLiteral("It is empty: a button that plays it goes straight to its End Action."), systemOrange, body);
    b->addWidget(empty_);
    unused_ = Details::note(QString(), secondaryText, body);
    b->addWidget(unused_);
    dvdNote_ = Details::note(QStringLiteral("A DVD plays playlists from its menus: add a menu, or the playlist is left out."),
                             secondaryText, body);
    b->addWidget(dvdNote_);
    column->addWidget(new InspectorSection(QStringLiteral("Playlist"), body, this));

    auto* after = new QWidget;
    TargetPicker::Setup end{QStringLiteral("End Action"), endOptions(), false};
    endAction_ = new TargetPicker(model_, end, [this](const PlayTarget& target) {
        model_.media().setPlaylistEndAction(playlist_, target);
    }, after);
    Details::column(after, 0)->addWidget(endAction_);
    column->addWidget(new InspectorSection(QStringLiteral("After it plays"), after, this));

    auto* itemsBody = new QWidget;
    auto* ib = Details::column(itemsBody, 4);
    ib->addWidget(Details::note(QStringLiteral("Arrange them on the Timeline: drag Media rows there, or use Add."), secondaryText,
                                itemsBody));
    list_ = Details::caption(QString(), 12, Qt::white, itemsBody);
    ib->addWidget(list_);
    column->addWidget(new InspectorSection(QStringLiteral("Items"), itemsBody, this));

    column->addSpacing(4);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    column->addSpacing(4);
    delete_ = new QPushButton(QStringLiteral("Delete Playlist"), this);
    delete_->setFont(themeFont(11));
    Details::setColour(delete_, tamberRed);
    QPalette palette = delete_->palette();
    // A push button draws its text in the ButtonText role, so that role is set to red as well.
    palette.setColor(QPalette::ButtonText, tamberRed);
    delete_->setPalette(palette);
    connect(delete_, &QPushButton::clicked, this, [this] { model_.media().deletePlaylist(playlist_); });
    column->addWidget(delete_, 0, Qt::AlignLeft);
    column->addStretch(1);

    connect(&model_, &AppModel::projectChanged, this, &PlaylistInspector::refresh);
    refresh();
}

// The order matters: endOptions() reads playlist_, so the id changes first, and the picker gets
// its new options before refresh sets its value. Without setOptions the picker would go on leaving
// out the previous playlist and offer this one as its own End Action. The same id again does
// nothing.
void PlaylistInspector::showPlaylist(UUID playlist) {
    if (playlist == playlist_) return;
    playlist_ = playlist;
    endAction_->setOptions(endOptions());
    refresh();
}

TargetPickerLogic::Options PlaylistInspector::endOptions() const {
    TargetPickerLogic::Options options;
    options.allowStop = true;
    options.excludePlaylist = playlist_;
    return options;
}

// Finds a row by the caption it shows, so rewording a caption in the constructor changes what
// callers must ask for. Only the three fact rows are searched; any other label gives null.
InfoRow* PlaylistInspector::row(const QString& label) const {
    for (InfoRow* r : {items_, runningTime_, playedFrom_})
        if (r->label()->text() == label) return r;
    return nullptr;
}

void PlaylistInspector::refresh() {
    const auto& project = model_.openProject();
    const Playlist* list = project ? project->playlist(playlist_) : nullptr;
    if (!list) {
        // With no project or no such playlist the rows keep their last values and the whole
        // inspector is hidden. Nothing in this class shows it again.
        hide();
        return;
    }
    const auto items = project->items(*list);
    Bound::showText(name_, QString::fromStdString(list->name));
    // The 30 is only wording here; the list is counted, not limited.
    items_->setValue(QString::number(items.size()) + QStringLiteral(" of at most 30"));
    double total = 0;
    // Durations of 60 and 90 add up to 150 before formatting; an empty playlist gives 0.
    for (const MediaItem& item : items) total += item.duration();
    runningTime_->setValue(QString::fromStdString(formatTime(total)));
    // One list of places drives both the "Played from" text and the note for an unused playlist,
    // so the two cannot disagree.
    const QStringList places = uses(playlist_, *project);
    playedFrom_->setValue(places.isEmpty() ? QStringLiteral("nothing yet") : places.join(QStringLiteral(", ")));
    empty_->setVisible(items.empty());
    unused_->setVisible(places.isEmpty());
    // Set even while the note is hidden, because it quotes the name, which may change before the
    // note is next shown.
    unused_->setText(QStringLiteral("Choose it as a menu button's Action (Playlist: ") + QString::fromStdString(list->name) +
                     QStringLiteral(") so viewers can play it."));
    // This note depends on the whole project, not on the playlist: it shows for a DVD without a
    // single menu and goes once there is one.
    dvdNote_->setVisible(project->format == DiscFormat::dvd && project->menus.empty());
    endAction_->setValue(list->endAction);
    QStringList lines;
    // Numbered from 1 for the reader: index 0 gives "1. " and the item's name.
    for (size_t k = 0; k < items.size(); ++k)
        lines << QString::number(k + 1) + QStringLiteral(". ") + QString::fromStdString(items[k].name);
    list_->setText(lines.join('\n'));
    list_->setVisible(!items.empty());
}

} // namespace tamber::ui
