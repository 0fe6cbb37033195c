/*
 * Two pickers write a media item's own picture shape and sound coding into the project, and a note
 * below them shows the title set that results. A pick goes through FieldCommands::write to the
 * model; AppModel::projectChanged then runs refresh, which reads the item again and sets the
 * pickers and the note from it. The section holds the item's id, not a pointer, so the item is
 * looked up afresh on each refresh.
 */
#include "ui/details/TitleSetSection.h"

#include "editor/AppModel.h"
#include "editor/FieldCommands.h"
#include "editor/MediaFields.h"
#include "ui/details/MediaDetailsLogic.h"
#include "ui/details/MediaDetailsParts.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/NavyPicker.h"

namespace tamber::ui {

TitleSetSection::TitleSetSection(AppModel& model, UUID media, QWidget* parent)
    : QWidget(parent), model_(model), media_(media) {
    auto* body = new QWidget;
    auto* column = Details::column(body, 4);
    shape_ = new NavyPicker(QStringLiteral("Picture shape"), {}, body);
    connect(shape_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        const int chosen = v.toInt();
        // The option value -1 leaves the optional empty, so the item follows the project; values
        // from 0 up are cast back to AspectRatio. Picking 4:3 stores AspectRatio::standard even
        // when the project is 4:3 itself.
        std::optional<AspectRatio> shape;
        if (chosen >= 0) shape = AspectRatio::Value(chosen);
        FieldCommands::write(model_, MediaFields::pictureShape(media_), shape);
    });
    column->addWidget(shape_);
    sound_ = new NavyPicker(QStringLiteral("Sound"), {}, body);
    connect(sound_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        const int chosen = v.toInt();
        std::optional<AudioChoice> format;
        if (chosen >= 0) format = AudioChoice::Value(chosen);
        FieldCommands::write(model_, MediaFields::soundFormat(media_), format);
    });
    column->addWidget(sound_);
    note_ = Details::note(QString(), secondaryText, body);
    column->addWidget(note_);
    Details::column(this, 0)->addWidget(new InspectorSection(QStringLiteral("Title set"), body, this));
    connect(&model_, &AppModel::projectChanged, this, &TitleSetSection::refresh);
    refresh();
}

void TitleSetSection::showMedia(UUID media) {
    media_ = media;
    refresh();
}

void TitleSetSection::refresh() {
    const auto& project = model_.openProject();
    const auto index = model_.mediaIndex(media_);
    // With no project open, or the item gone from it, the pickers and the note keep what they last
    // showed.
    if (!project || !index) return;
    const MediaItem& item = project->media[size_t(*index)];
    const QString shape = project->aspect == AspectRatio::standard ? QStringLiteral("4:3") : QStringLiteral("16:9");
    // The options are set anew on each refresh because the first one names the project's present
    // value, for example "As the Project (4:3)".
    shape_->setOptions({{-1, QStringLiteral("As the Project (") + shape + ")"},
                        {int(AspectRatio::wide), QStringLiteral("16:9")},
                        {int(AspectRatio::standard), QStringLiteral("4:3")}});
    shape_->setSelection(item.shape ? int(item.shape->value) : -1);
    const QString sound = project->audio == AudioChoice::lpcm ? QStringLiteral("Uncompressed PCM") : QStringLiteral("AC-3");
    sound_->setOptions({{-1, QStringLiteral("As the Project (") + sound + ")"},
                        {int(AudioChoice::ac3), QStringLiteral("AC-3")},
                        {int(AudioChoice::lpcm), QStringLiteral("Uncompressed PCM")}});
    sound_->setSelection(item.soundFormat ? int(item.soundFormat->value) : -1);
    Details::showNote(note_, MediaDetailsLogic::titleSetNote(*project, *index));
}

} // namespace tamber::ui
