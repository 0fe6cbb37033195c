/*
 * Shows and edits the settings of the open project in three sections. The constructor builds the
 * widgets and connects them to the model's commands; refresh then writes the project's state into
 * them, whenever the project or the disc plan changes. Which rows are visible follows the disc
 * format, so a hidden row may belong to another kind of disc. Handlers ask the model for the
 * current project rather than keep a pointer to it. The bit rate slider is the one control that
 * refresh may replace, as its range depends on the project.
 */
#include "ui/details/ProjectDetails.h"

#include "editor/AppModel.h"
#include "editor/ConnectionsReport.h"
#include "editor/MediaCommands.h"
#include "editor/PlanKeeper.h"
#include "editor/ProjectCommands.h"
#include "ui/details/BoundValues.h"
#include "ui/details/MediaDetailsLogic.h"
#include "ui/details/MediaDetailsParts.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/FlowRow.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/widgets/TargetPicker.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace tamber::ui {

using namespace MediaDetailsLogic;

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A labelled text field: the caption in the 92-pixel column, then the field.
QWidget* fieldRow(const QString& caption, QLineEdit* field, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new FlowRow(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = Details::caption(caption, 12, secondaryText, row);
    label->setFixedWidth(InfoRow::labelWidth);
    line->addWidget(label);
    // The constructor makes its fields without a parent; here the row takes ownership, so the
    // field is deleted with it.
    field->setParent(row);
    field->setAccessibleName(caption);
    line->addWidget(field, 1);
    return row;
}

// Turns value and name pairs into picker options in the same order. The int is what
// selectionChanged later hands back, so it must be the number the handler casts to its enum.
QVector<NavyPicker::Option> options(const std::vector<std::pair<int, QString>>& list) {
    QVector<NavyPicker::Option> out;
    for (const auto& [value, name] : list) out.push_back({value, name});
    return out;
}

} // namespace

ProjectInspector::ProjectInspector(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // As tall as its rows ask at the column's width (wrapped notes included), so a long inspector
    // scrolls in the column instead of being squeezed.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* column = Details::column(this, 8);

    // ---- "Project"
    auto* projectBody = new QWidget;
    auto* p = Details::column(projectBody, 6);
    name_ = new TextField;
    // textEdited reports typing only, not text set by code, so filling the field in refresh does
    // not call rename again.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.settings().rename(text.toStdString()); });
    p->addWidget(fieldRow(QStringLiteral("Name"), name_, projectBody));

    auto* discRow = new QWidget(projectBody);
    auto* discLine = new FlowRow(discRow);
    discLine->setContentsMargins(0, 0, 0, 0);
    auto* discCaption = Details::caption(QStringLiteral("Disc"), 11, secondaryText, discRow);
    discCaption->setFixedWidth(InfoRow::labelWidth);
    discLine->addWidget(discCaption);
    discKind_ = Details::caption(QString(), 11, Qt::white, discRow);
    discKind_->setFont(themeFont(11, QFont::DemiBold));
    discLine->addWidget(discKind_);
    discLine->addStretch(1);
    auto* change = new NavyButton(QStringLiteral("Change…"), {}, discRow);
    change->setAccessibleName(QStringLiteral("Change…"));
    change->setToolTip(QStringLiteral(
        "Change this Project to another kind of disc (DVD, Blu-ray, …): for when the videos do not fit, say"));
    connect(change, &QAbstractButton::clicked, this, [this] { model_.window().setShowChangeType(true); });
    discLine->addWidget(change);
    p->addWidget(discRow);

    picture_ = new NavyPicker(QStringLiteral("Picture"), {}, projectBody);
    // The picker's value is a position in PictureChoice::choices, not a setting in itself. The
    // list is asked for again here with the current format, so it must come in the same order as
    // when refresh filled the picker. The range check turns away -1, which refresh uses for no
    // match, and a position left from a longer list.
    connect(picture_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        const auto& project = model_.openProject();
        if (!project) return;
        const auto choices = PictureChoice::choices(project->format);
        const int k = v.toInt();
        if (k < 0 || k >= int(choices.size())) return;
        model_.settings().setPicture(choices[size_t(k)]);
    });
    p->addWidget(picture_);
    pictureNote_ = Details::note(QString(), secondaryText, projectBody);
    // This note and the film hint below get their text in refresh from the project, through
    // Details::showNote.
    p->addWidget(pictureNote_);
    filmHint_ = Details::note(QString(), systemOrange, projectBody);
    p->addWidget(filmHint_);
    pictureRow_ = new InfoRow(QStringLiteral("Picture"), QString(), projectBody);
    p->addWidget(pictureRow_);
    frameSize_ = new InfoRow(QStringLiteral("Frame size"), QString(), projectBody);
    p->addWidget(frameSize_);
    video_ = new InfoRow(QStringLiteral("Video"), QString(), projectBody);
    p->addWidget(video_);
    media_ = new InfoRow(QStringLiteral("Media"), QString(), projectBody);
    p->addWidget(media_);
    menus_ = new InfoRow(QStringLiteral("Menus"), QString(), projectBody);
    p->addWidget(menus_);

    auto* linksRow = new QWidget(projectBody);
    auto* linksLine = new FlowRow(linksRow);
    linksLine->setContentsMargins(0, 0, 0, 0);
    connections_ = Details::caption(QString(), 11, secondaryText, linksRow);
    connections_->setWordWrap(true);
    linksLine->addWidget(connections_);
    linksLine->addStretch(1);
    auto* links = new NavyButton(QStringLiteral("Connections…"), QStringLiteral("point.3.connected.trianglepath.dotted"), linksRow);
    links->setAccessibleName(QStringLiteral("Connections…"));
    links->setToolTip(QStringLiteral("Where every button, time-out and End Action leads (Ctrl+Shift+K)"));
    connect(links, &QAbstractButton::clicked, this, [this] { model_.window().setShowConnections(true); });
    linksLine->addWidget(links);
    p->addWidget(linksRow);

    autosave_ = Details::checkBox(QStringLiteral("Autosave every 30 minutes"), 11, projectBody);
    // toggled fires for a change made by code as well as for a click, so how refresh writes the
    // box matters: it goes through Bound::showChecked, not a plain setChecked. The same holds for
    // the other check boxes here.
    connect(autosave_, &QCheckBox::toggled, this, [this](bool on) { model_.settings().setAutosave(on); });
    p->addWidget(autosave_);
    autosaveNote_ = Details::note(QString(), secondaryText, projectBody);
    p->addWidget(autosaveNote_);

    auto* collectRow = new QWidget(projectBody);
    auto* collectLine = new FlowRow(collectRow);
    collectLine->setContentsMargins(0, 0, 0, 0);
    collect_ = Details::checkBox(QStringLiteral("Copy media into the Project folder"), 11, collectRow);
    connect(collect_, &QCheckBox::toggled, this, [this](bool on) { model_.settings().setCollectMedia(on); });
    collectLine->addWidget(collect_);
    collectLine->addStretch(1);
    collectNow_ = new NavyButton(QStringLiteral("Collect Now"), QStringLiteral("tray.and.arrow.down"), collectRow);
    collectNow_->setAccessibleName(QStringLiteral("Collect Now"));
    collectNow_->setToolTip(QStringLiteral("Copy any file the Project uses that is still outside its folder"));
    // Goes to the model itself, not to its settings: it starts a copy now, while the check box
    // beside it sets what the project keeps doing.
    connect(collectNow_, &QAbstractButton::clicked, this, [this] { model_.collectFiles(); });
    collectLine->addWidget(collectNow_);
    p->addWidget(collectRow);
    collectNote_ = Details::note(QString(), secondaryText, projectBody);
    p->addWidget(collectNote_);
    column->addWidget(new InspectorSection(QStringLiteral("Project"), projectBody, this));

    // ---- "Disc"
    auto* discBody = new QWidget;
    auto* d = Details::column(discBody, 6);
    auto* label = new TextField;
    // Gives the field the same cleaning as the typed handler below, Project::cleanLabel, so the
    // two have to change together.
    label->setStoredForm([](const QString& text) { return QString::fromStdString(Project::cleanLabel(text.toStdString())); });
    label_ = label;
    connect(label, &TextField::typed, this, [this](const QString& text) {
        // Sent before the test for empty text, so emptying the field reaches the model too,
        // although the field itself is then left alone.
        model_.settings().setDiscLabel(text.toStdString());
        // The field shows the cleaned label at once, the cursor where it was; an emptied field
        // stays empty while the person types, and shows the fallback label only when left.
        if (text.isEmpty()) return;
        // Read before setText, which moves the cursor to the end; otherwise typing in the middle
        // of a label would throw the cursor to its end at each key.
        const int at = label_->cursorPosition();
        // Keeps the field silent while its text is replaced, so the cleaned label is not taken for
        // more typing.
        const QSignalBlocker quiet(label_);
        label_->setText(QString::fromStdString(Project::cleanLabel(text.toStdString())));
        // Cleaning may shorten the text, so the position is limited to the new length: a cursor at
        // 12 in a label cut to 10 characters goes to 10.
        label_->setCursorPosition(std::min(at, int(label_->text().size())));
    });
    d->addWidget(fieldRow(QStringLiteral("Disc label"), label_, discBody));
    size_ = new NavyPicker(QStringLiteral("Disc size"), {}, discBody);
    connect(size_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        // The value is the int that refresh stored from size.value, so the cast back to the enum
        // gives the same size.
        model_.settings().setDiscSize(DiscSize::Value(v.toInt()));
    });
    d->addWidget(size_);
    // These choices are the same for every format, so they are given once; the disc sizes and
    // Blu-ray pictures are filled in again at each refresh.
    aspect_ = new NavyPicker(QStringLiteral("Aspect"),
                             options({{int(AspectRatio::wide), QStringLiteral("16:9 Widescreen")},
                                      {int(AspectRatio::standard), QStringLiteral("4:3 Standard")}}),
                             discBody);
    connect(aspect_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        model_.settings().setAspect(AspectRatio::Value(v.toInt()));
    });
    d->addWidget(aspect_);
    codec_ = new NavyPicker(QStringLiteral("Video codec"),
                            options({{int(HDCodec::h264), QStringLiteral("H.264 (best quality)")},
                                     {int(HDCodec::mpeg2), QStringLiteral("MPEG-2 (strictest compatibility)")}}),
                            discBody);
    connect(codec_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        model_.settings().setVideoCodec(HDCodec::Value(v.toInt()));
    });
    d->addWidget(codec_);
    sound_ = new NavyPicker(QStringLiteral("Sound"),
                            options({{int(AudioChoice::ac3), QStringLiteral("AC-3")},
                                     {int(AudioChoice::lpcm), QStringLiteral("Uncompressed PCM")}}),
                            discBody);
    connect(sound_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        model_.settings().setSound(AudioChoice::Value(v.toInt()));
    });
    d->addWidget(sound_);
    // Leaves the options at their defaults except that stopping is allowed as well.
    TargetPicker::Setup first{QStringLiteral("First Play"), {}, false};
    first.options.allowStop = true;
    firstPlay_ = new TargetPicker(model_, first, [this](const PlayTarget& target) { model_.media().setFirstPlay(target); },
                                  discBody);
    d->addWidget(firstPlay_);
    popUp_ = Details::checkBox(QStringLiteral("Pop-up menu while a video plays"), 11, discBody);
    connect(popUp_, &QCheckBox::toggled, this, [this](bool on) { model_.settings().setPopUpMenu(on); });
    d->addWidget(popUp_);
    popUpNote_ = Details::note(
        QStringLiteral("The remote's Pop-up Menu key shows each title's chapters, sound tracks and subtitles over the picture."),
        secondaryText, discBody);
    d->addWidget(popUpNote_);
    column->addWidget(new InspectorSection(QStringLiteral("Disc"), discBody, this));

    // ---- "Quality"
    auto* qualityBody = new QWidget;
    auto* qc = Details::column(qualityBody, 6);
    fit_ = Details::checkBox(QStringLiteral("Fit to disc automatically"), 11, qualityBody);
    // Turning the fit off needs a rate to start from. The planned rate is taken if there is a
    // plan, else the low end of the project's range, else 0. With a plan at 6,000,000 that number
    // is passed on; without one, a range of 2,000,000 to 8,000,000 gives 2,000,000.
    connect(fit_, &QCheckBox::toggled, this, [this](bool on) {
        const auto plan = model_.plan().plan();
        const auto& project = model_.openProject();
        if (!project) return;
        const auto range = rateRange(*project);
        const std::int64_t planned = plan ? plan->videoRate : (range ? range->first : 0);
        model_.settings().setFitToDisc(on, planned);
    });
    qc->addWidget(fit_);
    // Made again over the open project's range when it shows one; a DVD's range until then.
    const auto firstRange = *rateRange(Project());
    // The slider has no connection yet; refresh makes it when the project has a rate of its own.
    rate_ = new NavySlider(double(firstRange.first), double(firstRange.second), 0, qualityBody);
    rate_->setAccessibleName(QStringLiteral("Video bit rate"));
    qc->addWidget(rate_);
    rateCaption_ = Details::caption(QString(), 11, Qt::white, qualityBody);
    qc->addWidget(rateCaption_);
    summary_ = Details::note(QString(), secondaryText, qualityBody);
    summary_->setFont(themeFont(11));
    qc->addWidget(summary_);
    twoPass_ = Details::checkBox(QStringLiteral("Two-pass encoding"), 11, qualityBody);
    connect(twoPass_, &QCheckBox::toggled, this, [this](bool on) { model_.settings().setTwoPass(on); });
    qc->addWidget(twoPass_);
    twoPassNote_ = Details::note(QString(), secondaryText, qualityBody);
    qc->addWidget(twoPassNote_);
    quality_ = new InspectorSection(QStringLiteral("Quality"), qualityBody, this);
    column->addWidget(quality_);
    column->addStretch(1);

    // The Quality section reads the plan as well as the project, so both signals lead to refresh.
    // The direct call after them fills the widgets for the first time.
    connect(&model_, &AppModel::projectChanged, this, &ProjectInspector::refresh);
    connect(&model_.plan(), &PlanKeeper::planChanged, this, &ProjectInspector::refresh);
    refresh();
}

// Writes the project's state into the widgets. Values are set on hidden rows too, so a row is
// already right when a change of format brings it into view. The Quality section comes last
// because a Video CD leaves before it.
void ProjectInspector::refresh() {
    const auto& project = model_.openProject();
    if (!project) {
        // With no project there is nothing to read, so this comes before the dereference below.
        // Nothing in this class shows the inspector again.
        hide();
        return;
    }
    const Project& p = *project;
    const bool bluray = p.format.isBluray();
    const bool vcd = p.format == DiscFormat::vcd;

    Bound::showText(name_, QString::fromStdString(p.name));
    discKind_->setText(q(p.format.label()));
    // Two widgets carry the caption "Picture" and exactly one is visible: a picker where
    // isBluray() holds, a plain row otherwise.
    picture_->setVisible(bluray);
    pictureRow_->setVisible(!bluray);
    if (bluray) {
        // Each option's value is its place in the list, which the selection handler uses to find
        // the choice again. If the second of three choices equals the project's, selected becomes
        // 1; if none does, it stays -1.
        QVector<NavyPicker::Option> choices;
        int selected = -1, k = 0;
        for (const PictureChoice& c : PictureChoice::choices(p.format)) {
            choices.push_back({k, QString::fromStdString(c.standard.picture(p.format, c.progressive))});
            if (c == p.pictureChoice()) selected = k;
            ++k;
        }
        picture_->setOptions(choices);
        picture_->setSelection(selected);
    } else {
        pictureRow_->setValue(QString::fromStdString(p.standard.picture(p.format)));
    }
    Details::showNote(pictureNote_, pictureNote(p));
    Details::showNote(filmHint_, filmHint(p));
    const FrameSize frame = p.format.frameSize(p.standard);
    frameSize_->setValue(QStringLiteral("%1 × %2").arg(frame.w).arg(frame.h));
    video_->setValue(QString::fromStdString(p.format.videoCodecName(p.hdCodec, p.standard, p.hdProgressive)));
    media_->setValue(mediaText(p));
    menus_->setValue(menusText(p));
    const int problems = connectionProblems(p);
    connections_->setText(connectionsText(problems));
    // Text and colour come from the same count, so the grey of no problems and the orange of one
    // or more match the words.
    Details::setColour(connections_, problems == 0 ? secondaryText : systemOrange);
    Bound::showChecked(autosave_, p.autosave);
    autosaveNote_->setText(p.autosave ? QStringLiteral("Changes are saved by themselves 30 minutes after the last save. "
                                                       "Quitting still asks about any changes since.")
                                      : QStringLiteral("Changes are kept until you save (Ctrl+S, or Save Project). "
                                                       "Quitting asks whether to save them."));
    Bound::showChecked(collect_, p.collectMedia);
    // The button is offered only while the project collects its media.
    collectNow_->setVisible(p.collectMedia);
    collectNote_->setText(p.collectMedia
                              ? QStringLiteral("Every video, picture, sound and Photoshop file is copied into Assets/Media, "
                                               "so the Project folder can be moved or archived whole. It takes as much space again.")
                              : QStringLiteral("Media stays where it is; the Project only remembers where. Turn this on to "
                                               "gather everything into the Project folder."));

    Bound::showText(label_, QString::fromStdString(p.discLabel));
    QVector<NavyPicker::Option> sizes;
    for (const auto& [size, name] : discSizes(p.format)) sizes.push_back({int(size.value), name});
    // The options go in before the selection, since the sizes on offer depend on the format and
    // the selected one has to be among them.
    size_->setOptions(sizes);
    size_->setSelection(int(p.discSize.value));
    aspect_->setVisible(!bluray);
    aspect_->setSelection(int(p.aspect.value));
    // Goes by two exact formats, not by isBluray(), so a format for which isBluray() holds does
    // not get this row by that alone.
    codec_->setVisible(p.format == DiscFormat::hdDVD || p.format == DiscFormat::bluray);
    codec_->setSelection(int(p.hdCodec.value));
    sound_->setVisible(!vcd);
    sound_->setSelection(int(p.audio.value));
    firstPlay_->setValue(p.firstPlay);
    popUp_->setVisible(bluray);
    popUpNote_->setVisible(bluray);
    Bound::showChecked(popUp_, p.popUpMenu);

    quality_->setVisible(!vcd);
    // Everything below belongs to the Quality section, which was just hidden. A row of another
    // section updated after this point would go stale for a Video CD.
    if (vcd) return;
    const auto plan = model_.plan().plan();
    // There is no separate flag for the fit: a project without a videoBitrate is fitted
    // automatically, and one with a videoBitrate uses that rate. So the box is the opposite of
    // has_value(), and the slider and its caption show only while the box is off.
    Bound::showChecked(fit_, !p.videoBitrate.has_value());
    rate_->setVisible(p.videoBitrate.has_value());
    rateCaption_->setVisible(p.videoBitrate.has_value());
    if (p.videoBitrate) {
        // Dereferenced without a check, so rateRange must give a range for every format that gets
        // past the return above.
        const auto range = *rateRange(p);
        // Compared with the slider's own ends, so the slider is replaced only when the range
        // really moved and a refresh during a drag keeps the one in use.
        if (rate_->low() != double(range.first) || rate_->high() != double(range.second)) {
            // The range follows the format and size: a new slider for a new range.
            auto* fresh = new NavySlider(double(range.first), double(range.second), 0, rate_->parentWidget());
            // The name set in the constructor is carried over, so screen readers announce the new
            // slider as they did the old one.
            fresh->setAccessibleName(rate_->accessibleName());
            static_cast<QBoxLayout*>(rate_->parentWidget()->layout())->replaceWidget(rate_, fresh);
            // Deleted later, not at once, in case this refresh was set off from within one of the
            // old slider's own signals.
            rate_->deleteLater();
            rate_ = fresh;
        }
        // refresh runs many times and each connect adds another call. Without this, five refreshes
        // would make one move of the slider set the bit rate five times. For a slider just made
        // there is nothing to remove, and the connect gives it its first handler.
        disconnect(rate_, &NavySlider::valueChanged, this, nullptr);
        connect(rate_, &NavySlider::valueChanged, this, [this](double value) {
            model_.settings().setVideoBitrate(sliderRate(value));
        });
        rate_->setValue(double(*p.videoBitrate));
        // The rate is kept in bits per second and shown in millions with one decimal: 5,240,000
        // reads "5.2 Mb/s video".
        rateCaption_->setText(QString::asprintf("%.1f", double(*p.videoBitrate) / 1'000'000) + QStringLiteral(" Mb/s video"));
    }
    // There may be no plan; the summary is then hidden and keeps its old text until a plan arrives
    // with planChanged.
    summary_->setVisible(plan != nullptr);
    if (plan) {
        summary_->setText(QString::fromStdString(plan->summary));
        // Red marks a plan that does not fit the disc; the colour is set again each time so that
        // it goes back to grey once the plan fits.
        Details::setColour(summary_, plan->fits ? secondaryText : tamberRed);
    }
    // Two-pass encoding is offered for a DVD only. The box and the note are still filled for other
    // formats, so they are right if the project becomes a DVD.
    const bool dvd = p.format == DiscFormat::dvd;
    twoPass_->setVisible(dvd);
    twoPassNote_->setVisible(dvd);
    Bound::showChecked(twoPass_, p.twoPass);
    twoPassNote_->setText(p.twoPass ? QStringLiteral("Best picture for the disc size: each video is read twice, so encoding takes about twice as long.")
                                    : QStringLiteral("One pass: faster, with a slightly less even picture."));
}

} // namespace tamber::ui
