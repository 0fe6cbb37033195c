/*
 * Builds the controls for one slideshow and keeps them in step with the project. An edit goes from
 * a control through FieldCommands or the media commands into the model; the model's projectChanged
 * signal then runs refresh, which reads the item again and sets the controls from it. The widget
 * stores just the item's id, never a pointer to the item, so an item that has gone is noticed at
 * the next refresh. The transition length row is the exception among the controls: it is made and
 * remade by refresh, since its upper bound depends on the slide length.
 */
#include "ui/details/SlideshowSettings.h"
#include "ui/details/DetailsParts.h"

#include "editor/AppModel.h"
#include "editor/FieldCommands.h"
#include "editor/MediaCommands.h"
#include "editor/MediaFields.h"
#include "model/FormatTime.h"
#include "ui/details/BoundValues.h"
#include "ui/details/MediaDetailsLogic.h"
#include "ui/details/MediaDetailsParts.h"
#include "ui/details/SlideList.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavyPicker.h"
#include "ui/widgets/MusicRow.h"
#include "ui/widgets/SliderRow.h"
#include "ui/widgets/VolumeSlider.h"

namespace tamber::ui {

using namespace MediaDetailsLogic;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// One decimal is enough for the steps of 0.5 and 0.1 used here: 5 shows as "5.0 s".
QString seconds(double value) { return QString::asprintf("%.1f s", value); }

} // namespace

// The callbacks capture this and read media_ when they run, so after showMedia the same controls
// write to the new item without being connected again.
SlideshowSettings::SlideshowSettings(AppModel& model, UUID media, QWidget* parent)
    : QWidget(parent), model_(model), media_(media) {
    column_ = Details::column(this, 6);
    count_ = new InfoRow(QStringLiteral("Slides"), QString(), this);
    column_->addWidget(count_);
    duration_ = new InfoRow(QStringLiteral("Duration"), QString(), this);
    column_->addWidget(duration_);

    slideLength_ = new SliderRow({QStringLiteral("Slide length"), 1, 30, 0.5, {}, 40, false}, 5, [this](double v) {
        FieldCommands::write(model_, MediaFields::slideLength(media_), v);
    });
    column_->addWidget(slideLength_);

    QVector<NavyPicker::Option> transitions;
    // The enum's number is the option's value; the callback below turns it back with toInt, and
    // refresh selects by the same number.
    for (Transition t : Transition::allCases()) transitions.push_back({int(t.value), q(std::string(t.label()))});
    transition_ = new NavyPicker(QStringLiteral("Transition"), transitions, this);
    connect(transition_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        FieldCommands::write(model_, MediaFields::transition(media_), Transition(Transition::Value(v.toInt())));
    });
    column_->addWidget(transition_);

    fit_ = new NavyPicker(QStringLiteral("Picture"),
                          {{int(SlideFit::fill), QStringLiteral("Fill (fills the frame, edges cut off)")},
                           {int(SlideFit::fit), QStringLiteral("Fit (all of the picture, black bars)")}},
                          this);
    connect(fit_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        FieldCommands::write(model_, MediaFields::fit(media_), SlideFit(SlideFit::Value(v.toInt())));
    });
    column_->addWidget(fit_);

    kenBurns_ = Details::checkBox(QStringLiteral("Ken Burns pan and zoom"), 11, this);
    connect(kenBurns_, &QCheckBox::toggled, this, [this](bool on) {
        FieldCommands::write(model_, MediaFields::kenBurns(media_), on);
    });
    column_->addWidget(kenBurns_);
    zoom_ = new SliderRow({QStringLiteral("Ken Burns Zoom"), 1.05, 1.6, 0, {}, 40, false}, 1.15, [this](double v) {
        FieldCommands::write(model_, MediaFields::kenBurnsZoom(media_), v);
    });
    column_->addWidget(zoom_);

    music_ = new MusicRow(std::nullopt, QStringLiteral("Choose music for the slideshow"), model_.prompter(),
                          [this](std::optional<std::string> path) { FieldCommands::write(model_, MediaFields::slideshowMusic(media_), path); },
                          this);
    column_->addWidget(music_);
    volume_ = new VolumeSlider(QStringLiteral("Music volume"), std::nullopt, [this](std::optional<double> level) {
        FieldCommands::write(model_, MediaFields::musicVolume(media_), level);
    }, this);
    column_->addWidget(volume_);

    auto* slidesBody = new QWidget;
    auto* slidesColumn = Details::column(slidesBody, 4);
    slides_ = new SlideList(model_, slidesBody);
    slidesColumn->addWidget(slides_);
    add_ = new NavyButton(QStringLiteral("Add Pictures…"), QStringLiteral("plus"), slidesBody);
    add_->setAccessibleName(QStringLiteral("Add Pictures…"));
    connect(add_, &QAbstractButton::clicked, this, [this] {
        Panel panel;
        panel.message = "Choose pictures for the slideshow";
        panel.filters = {"Pictures (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff *.bmp *.gif *.webp *.psd)"};
        panel.several = true;
        const auto files = model_.prompter().openFiles(panel);
        // With no file chosen, the project is left untouched.
        if (files.empty()) return;
        model_.media().addSlides(media_, files);
    });
    slidesColumn->addWidget(add_, 0, Qt::AlignLeft);
    column_->addWidget(new InspectorSection(QStringLiteral("Slides"), slidesBody, this));

    connect(&model_, &AppModel::projectChanged, this, &SlideshowSettings::refresh);
    // Has to come last: refresh uses every control made above, and it creates the transition
    // length row, which is still null here.
    refresh();
}

// Replaces the row, since its upper bound is given when it is built. The place is counted from the
// transition picker, which stands before the row, so it is right both the first time, when
// deleting null does nothing, and on later calls: a picker at index 3 puts the row at 4. Pointers
// taken earlier from transitionLengthRow() are no longer valid afterwards.
void SlideshowSettings::makeTransitionRow(double top) {
    const int at = column_->indexOf(transition_) + 1;
    delete transitionLength_;
    transitionTop_ = top;
    // The starting value 1 is a filler; refresh sets the slideshow's own length straight after
    // this call.
    transitionLength_ = new SliderRow({QStringLiteral("Transition Length"), 0.2, top, 0.1, {}, 40, false}, 1, [this](double v) {
        FieldCommands::write(model_, MediaFields::transitionLength(media_), v);
    });
    column_->insertWidget(at, transitionLength_);
}

void SlideshowSettings::showMedia(UUID media) {
    media_ = media;
    refresh();
}

// Runs after every project change and every switch of item, so it must cope with no open project,
// an id that is no longer found and an item that is not a slideshow.
void SlideshowSettings::refresh() {
    const auto& project = model_.openProject();
    const MediaItem* item = project ? project->mediaItem(media_) : nullptr;
    // Told in both cases, before the early return, so the widget also learns when its slideshow is
    // gone.
    DetailsParts::showWhilePresent(this, item && item->slideshow);
    if (!item || !item->slideshow) return;
    const Slideshow& show = *item->slideshow;
    count_->setValue(QString::number(show.slides.size()));
    duration_->setValue(q(formatTime(show.duration())));
    slideLength_->setValue(show.slideLength, seconds(show.slideLength));
    transition_->setSelection(int(show.transition.value));
    const double top = transitionTop(show.slideLength);
    // Comparing the doubles exactly is enough, as both come from the same function. That function
    // is given only the slide length, so dragging the transition length does not delete the row
    // being dragged. The row must exist before the two lines below use it.
    if (!transitionLength_ || top != transitionTop_) makeTransitionRow(top);
    transitionLength_->setVisible(show.transition != Transition::none);
    transitionLength_->setValue(show.transitionLength, seconds(show.transitionLength));
    fit_->setSelection(int(show.fit.value));
    Bound::showChecked(kenBurns_, show.kenBurns);
    zoom_->setVisible(show.kenBurns);
    zoom_->setValue(show.kenBurnsZoom, zoomText(show.kenBurnsZoom));
    music_->setPath(show.music);
    // The volume belongs to the media item, not to the slideshow, and is offered only while there
    // is music.
    volume_->setVisible(show.music.has_value());
    volume_->setLevel(item->volume);

    slides_->showMedia(media_);
}

} // namespace tamber::ui
