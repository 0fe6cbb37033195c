/*
 * Shows one media item's choice of HD picture in a picker and writes a new choice to the project.
 * The picker's signal goes out through FieldCommands::write, and projectChanged comes back through
 * refresh(), which fills the title, options, selection and note from the item. In the picker, -1
 * stands for an item without a choice of its own.
 */
#include "ui/details/HDPictureSection.h"

#include "editor/AppModel.h"
#include "editor/FieldCommands.h"
#include "editor/MediaFields.h"
#include "ui/details/MediaDetailsLogic.h"
#include "ui/details/MediaDetailsParts.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/NavyPicker.h"

namespace tamber::ui {

using namespace MediaDetailsLogic;

HDPictureSection::HDPictureSection(AppModel& model, UUID media, QWidget* parent)
    : QWidget(parent), model_(model), media_(media) {
    auto* body = new QWidget;
    auto* column = Details::column(body, 4);
    picker_ = new NavyPicker(QStringLiteral("On the disc"), {}, body);
    connect(picker_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        // The options carry the enum's number; -1 for Automatic leaves the optional empty, which
        // removes the item's own choice.
        const int chosen = v.toInt();
        std::optional<HDPicture> picture;
        if (chosen >= 0) picture = HDPicture::Value(chosen);
        FieldCommands::write(model_, MediaFields::hdPicture(media_), picture);
    });
    column->addWidget(picker_);
    note_ = Details::note(QString(), secondaryText, body);
    column->addWidget(note_);
    section_ = new InspectorSection(QStringLiteral("50 frames a second"), body, this);
    Details::column(this, 0)->addWidget(section_);
    connect(&model_, &AppModel::projectChanged, this, &HDPictureSection::refresh);
    refresh();
}

void HDPictureSection::showMedia(UUID media) {
    media_ = media;
    refresh();
}

void HDPictureSection::refresh() {
    const auto& project = model_.openProject();
    const MediaItem* item = project ? project->mediaItem(media_) : nullptr;
    // Without a project or item the last shown state simply stays.
    if (!item) return;
    const TVStandard standard = project->standard;
    const QString rate = rateText(standard);
    section_->setTitle(rate + QStringLiteral(" frames a second"));
    // Refilled each time because the names depend on the project's standard and on the item, and
    // done before the selection so that its entry is there.
    picker_->setOptions({{-1, QStringLiteral("Automatic (") + hdPictureName(automaticHDPicture(item->info), standard) + ")"},
                         {int(HDPicture::p720), QStringLiteral("720p") + rate + QStringLiteral(": progressive, 1280×720")},
                         {int(HDPicture::i1080), QStringLiteral("1080i") + rate + QStringLiteral(": fields, 1920×1080")}});
    picker_->setSelection(item->hdPicture ? int(item->hdPicture->value) : -1);
    // Made from the picture in effect, as the item's own choice may be empty.
    note_->setText(hdPictureNote(effectiveHDPicture(*item), standard));
}

} // namespace tamber::ui
