/*
 * Lets the user change one subtitle track's look and timing. Each control writes its own field
 * through FieldCommands, addressed by the media id and the track id, and showTrack sets all
 * controls from a track. The editor does not listen to the model itself: its owner has to call
 * showTrack after a change, or the controls go on showing the old values. Values are brought into
 * range before size, lift and offset are written.
 */
#include "ui/details/SubtitleEditor.h"

#include "editor/AppModel.h"
#include "editor/FieldCommands.h"
#include "editor/MediaFields.h"
#include "ui/details/BoundValues.h"
#include "ui/details/MediaDetailsLogic.h"
#include "ui/details/MediaDetailsParts.h"
#include "ui/theme/Colors.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/widgets/SliderRow.h"

#include <QHBoxLayout>

#include <cmath>

namespace tamber::ui {

using namespace MediaDetailsLogic;

namespace {

// Makes a label from an enum's raw name, so "white" becomes "White". Only the first letter
// changes, and the check keeps an empty name from being indexed.
QString capitalised(std::string_view name) {
    QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// A colour set on the track wins; without one the yellow flag decides. A track with no colour and
// the flag set shows yellow, even though nothing is stored in its colour field.
SubtitleColour shownColour(const SubtitleTrack& t) {
    if (t.colour) return *t.colour;
    return t.yellow ? SubtitleColour::yellow : SubtitleColour::white;
}

} // namespace

// The callbacks read media_ and track_ when they run, so once showTrack has stored another id, the
// same controls edit that track.
SubtitleEditor::SubtitleEditor(AppModel& model, UUID media, const SubtitleTrack& track, QWidget* parent)
    : QWidget(parent), model_(model), media_(media), track_(track.id) {
    auto* column = Details::column(this, 5);
    column->setContentsMargins(0, 4, 0, 0);

    size_ = new SliderRow({QStringLiteral("Size"), 0.6, 1.6, 0.05, {}, 40, false}, track.size, [this](double v) {
        // The finite check comes first because std::clamp hands NaN back unchanged. A value of 2
        // becomes 1.6, while NaN and both infinities become 0.6.
        const double value = std::isfinite(v) ? std::clamp(v, 0.6, 1.6) : 0.6;
        FieldCommands::write(model_, MediaFields::subtitleSize(media_, track_), value);
    });
    column->addWidget(size_);

    // The options carry the track's top flag itself, so the picker's value is written without a
    // lookup.
    position_ = new NavyPicker(QStringLiteral("Position"), {{false, QStringLiteral("Bottom")}, {true, QStringLiteral("Top")}});
    connect(position_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        const bool top = v.toBool();
        FieldCommands::write(model_, MediaFields::subtitleAtTop(media_, track_), top);
    });
    column->addWidget(position_);

    lift_ = new SliderRow({QStringLiteral("Up from bottom"), 0, 0.3, 0.01, {}, 40, false}, track.lift, [this](double v) {
        // Held between 0 and 0.3: 0.5 becomes 0.3 and -0.1 becomes 0. A value that is not finite
        // also gives 0.
        const double value = std::isfinite(v) ? std::min(std::max(v, 0.0), 0.3) : 0;
        FieldCommands::write(model_, MediaFields::subtitleLift(media_, track_), value);
    });
    // The row's own label is looked up once so showTrack can reword it. findChild gives null when
    // there is no label, hence the check there.
    liftLabel_ = lift_->findChild<QLabel*>();
    column->addWidget(lift_);

    // The option values are the outline widths to be stored, with 0 for none; showTrack tests for
    // that 0 to show the note.
    outline_ = new NavyPicker(QStringLiteral("Outline"),
                              {{0.0, QStringLiteral("None")}, {1.0, QStringLiteral("Normal")}, {2.0, QStringLiteral("Heavy")}});
    connect(outline_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        const double width = v.toDouble();
        FieldCommands::write(model_, MediaFields::subtitleOutline(media_, track_), width);
    });
    column->addWidget(outline_);

    QVector<NavyPicker::Option> colours;
    // The number is what the callback turns back into a colour; the capitalised name is only for
    // show.
    for (SubtitleColour c : SubtitleColour::allCases()) colours.push_back({int(c.value), capitalised(c.rawValue())});
    colour_ = new NavyPicker(QStringLiteral("Colour"), colours);
    connect(colour_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        FieldCommands::write(model_, MediaFields::subtitleColour(media_, track_), SubtitleColour(SubtitleColour::Value(v.toInt())));
    });
    column->addWidget(colour_);

    QVector<NavyPicker::Option> aligns;
    for (SubtitleAlign a : SubtitleAlign::allCases()) aligns.push_back({int(a.value), capitalised(a.rawValue())});
    across_ = new NavyPicker(QStringLiteral("Across"), aligns);
    across_->setToolTip(QStringLiteral("Left or right keeps the words inside the edge every TV shows"));
    connect(across_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        FieldCommands::write(model_, MediaFields::subtitleAlign(media_, track_), SubtitleAlign(SubtitleAlign::Value(v.toInt())));
    });
    column->addWidget(across_);

    forced_ = Details::checkBox(QStringLiteral("Forced: shown even with subtitles off"), 11, this);
    forced_->setToolTip(QStringLiteral(
        "For signs and lines in another language: players show these words even when the viewer has subtitles off"));
    connect(forced_, &QCheckBox::toggled, this, [this](bool on) {
        FieldCommands::write(model_, MediaFields::subtitlesForced(media_, track_), on);
    });
    column->addWidget(forced_);

    auto* offsetRow = new QWidget(this);
    offsetRow->setToolTip(QStringLiteral(
        "Seconds added to every subtitle's time (negative: earlier), to line them up with the video"));
    auto* offsetLine = new FlowRow(offsetRow);
    offsetLine->setContentsMargins(0, 0, 0, 0);
    offsetLine->setSpacing(6);
    offsetLine->addWidget(Details::caption(QStringLiteral("Offset"), 11, Qt::white, offsetRow));
    offset_ = new Bound::NumberField(QStringLiteral("Offset"), 54, 2, offsetRow);
    offset_->setPlaceholderText(QStringLiteral("0"));
    connect(offset_, &Bound::NumberField::committed, this, [this](double v) {
        const double value = clampOffset(v);
        // The field gets the limited value back, so it shows what is stored and not what was
        // typed.
        offset_->setValue(value);
        // A number committed with Return is one step, like every other discrete control.
        FieldCommands::write(model_, MediaFields::subtitleOffset(media_, track_), value);
    });
    offsetLine->addWidget(offset_);
    offsetLine->addWidget(Details::caption(QStringLiteral("s"), 11, secondaryText, offsetRow));
    offsetLine->addStretch(1);
    column->addWidget(offsetRow);

    QVector<NavyPicker::Option> rates;
    // Options are numbered by their place in speeds(), and the callback looks the factor up by
    // that number. Reordering speeds() is harmless to stored tracks, because the factor is what
    // gets written.
    for (int k = 0; k < int(speeds().size()); ++k) rates.push_back({k, QString::fromUtf8(speeds()[size_t(k)].name)});
    timedFor_ = new NavyPicker(QStringLiteral("Timed for"), rates);
    timedFor_->setToolTip(QStringLiteral("Subtitles made for a copy of the film at another frame rate drift further out "
                                         "of time as it plays: this stretches them to fit"));
    connect(timedFor_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        const double factor = speeds().at(size_t(v.toInt())).factor;
        FieldCommands::write(model_, MediaFields::subtitleSpeed(media_, track_), factor);
    });
    column->addWidget(timedFor_);

    outlineNote_ = Details::note(QStringLiteral("Without an outline, white words can be hard to read on bright pictures."),
                                 systemOrange, this);
    column->addWidget(outlineNote_);

    // Comes last because it touches every control made above; it also fills the pickers, the check
    // box and the offset, which have no value from the track until now.
    showTrack(track);
}

void SubtitleEditor::showTrack(const SubtitleTrack& t) {
    // Taken over first, so any later edit goes to the track now on show.
    track_ = t.id;
    size_->setValue(t.size, percentText(t.size));
    position_->setSelection(t.top);
    const QString liftName = t.top ? QStringLiteral("Down from top") : QStringLiteral("Up from bottom");
    if (liftLabel_) liftLabel_->setText(liftName);
    // The accessible name follows the visible label, since the same lift is measured from the top
    // or from the bottom depending on the position.
    lift_->slider()->setAccessibleName(liftName);
    lift_->setValue(t.lift, percentText(t.lift));
    outline_->setSelection(t.outline);
    colour_->setSelection(int(shownColour(t).value));
    // A track with no alignment of its own is shown as centred; nothing is written to it for that.
    across_->setSelection(int((t.align ? *t.align : SubtitleAlign(SubtitleAlign::centre)).value));
    Bound::showChecked(forced_, t.forced);
    offset_->setValue(t.offset);
    // The stored factor need not be one of the listed speeds, so the picker gets the nearest one.
    // The result has to be a place in speeds(), as the options are numbered that way.
    timedFor_->setSelection(nearestSpeed(t.speed));
    outlineNote_->setVisible(t.outline == 0);
}

} // namespace tamber::ui
