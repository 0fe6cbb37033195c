/*
 * Runs the inspector for one menu element: a fixed upper part for name, lock, layer, frame,
 * opacity and effects, and a lower section whose controls depend on the element's kind. Edits go
 * out through the model's element commands or FieldCommands::write, addressed by menuID_ and
 * elementID_, and the widgets are filled again from the project when projectChanged arrives. That
 * refresh has a fixed order: the shared controls first, then buildKind if the kind has changed,
 * then showKind to fill what buildKind made. The widgets hold no element of their own; menu() and
 * element() look it up afresh.
 */
#include "ui/details/SingleElementDetails.h"

#include "editor/ElementCommands.h"
#include "editor/DetailsSupport.h"
#include "editor/EditorPools.h"
#include "editor/FieldCommands.h"
#include "editor/MenuEdits.h"
#include "editor/MenuFields.h"
#include "model/FormatTime.h"
#include "render/MenuRenderer.h"
#include "ui/details/ColourWell.h"
#include "ui/details/DetailsLogic.h"
#include "ui/details/DetailsParts.h"
#include "ui/details/FontList.h"
#include "ui/details/LayerList.h"
#include "ui/theme/ClosableSection.h"
#include "ui/theme/Colors.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/InfoRow.h"
#include "ui/theme/NavyButton.h"
#include "ui/theme/NavyPicker.h"
#include "ui/theme/NavySlider.h"
#include "ui/widgets/SliderRow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <future>

namespace tamber::ui {

namespace P = DetailsParts;

// Builds the parts that are the same for all kinds, once. The menu is read by its index, but edits
// name it by its id, which is taken from the project here and not updated later.
SingleElementEditor::SingleElementEditor(AppModel& model, int menuIndex, UUID elementID, QWidget* parent)
    : QWidget(parent), model_(model), menuIndex_(menuIndex), elementID_(elementID) {
    if (const DiscMenu* m = menu()) menuID_ = m->id;
    FontList::shared().ask(model_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);

    QVBoxLayout* inside = nullptr;
    auto* content = P::columnWidget(&inside, 6);
    name_ = new TextField(content);
    name_->setPlaceholderText(QStringLiteral("Name"));
    name_->setAccessibleName(QStringLiteral("Name"));
    // Qt sends textEdited for the user's typing but not for text set by code, so showing a name in
    // refresh does not write it back to the project.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        FieldCommands::write(model_, MenuFields::elementName(menuID_, elementID_), text.toStdString());
    });
    inside->addWidget(name_);

    auto* lockRow = P::row(4);
    locked_ = P::checkBox(QStringLiteral("Locked"));
    hidden_ = P::checkBox(QStringLiteral("Hidden"),
                          QStringLiteral("Hidden layers are left off the menu and the disc (they stay in Layers to turn on again)"));
    connect(locked_, &QCheckBox::toggled, this, [this](bool on) {
        model_.elements().setLocked(menuID_, elementID_, on, ElementCommands::From::inspector);
    });
    connect(hidden_, &QCheckBox::toggled, this, [this](bool on) {
        model_.elements().setHidden(menuID_, elementID_, on, ElementCommands::From::inspector);
    });
    lockRow->addWidget(locked_);
    lockRow->addWidget(hidden_);
    lockRow->addStretch(1);
    lockRow->addSpacing(4);
    lockRow->addWidget(P::note(QStringLiteral("Layer")));
    up_ = new LayerArrow(QStringLiteral("arrow.up"), QStringLiteral("Up one layer (towards the front)"),
                         [this] { model_.elements().moveLayer(menuID_, elementID_, 1); });
    down_ = new LayerArrow(QStringLiteral("arrow.down"), QStringLiteral("Down one layer (towards the back)"),
                           [this] { model_.elements().moveLayer(menuID_, elementID_, -1); });
    lockRow->addWidget(up_);
    lockRow->addWidget(down_);
    inside->addLayout(lockRow);

    placeRow_ = new QWidget(content);
    auto* placeLine = P::row(4);
    placeRow_->setLayout(placeLine);
    const QString labels[4] = {"X", "Y", "W", "H"};
    for (int i = 0; i < 4; ++i) {
        auto* label = P::note(labels[i]);
        label->setWordWrap(false);
        placeLine->addWidget(label);
        // With a row spacing of 4 this adds -2, which leaves 2 pixels between a label and its
        // field while the next label stays 4 away.
        placeLine->addSpacing(2 - placeLine->spacing());
        place_[i] = new Bound::NumberField(labels[i], 52, 0, placeRow_);
        place_[i]->setFont(themeFont(11));
        placeLine->addWidget(place_[i]);
        // The index i picks the label and the field and is cast straight to ElementCommands::Edge,
        // so labels, the values array in refresh and the enumerators must keep the same order: X,
        // Y, W, H. The last argument of placeValue is true for 2 and 3, the two sizes, and false
        // for the two positions.
        connect(place_[i], &Bound::NumberField::committed, this, [this, i](double typed) {
            const auto& project = model_.openProject();
            if (!project) return;
            const double v = DetailsLogic::placeValue(typed, project->designSize(), i >= 2);
            model_.elements().setFrameEdge(menuID_, elementID_, ElementCommands::Edge(i), v);
        });
    }
    placeLine->addStretch(1);
    inside->addWidget(placeRow_);

    auto* opacityRow = P::row(8);
    opacityRow->addWidget(P::label(QStringLiteral("Opacity")));
    opacity_ = new NavySlider(0, 1, 0, content);
    opacity_->setAccessibleName(QStringLiteral("Opacity"));
    connect(opacity_, &NavySlider::valueChanged, this, [this](double v) {
        FieldCommands::write(model_, MenuFields::opacity(menuID_, elementID_), v);
    });
    opacityRow->addWidget(opacity_, 1);
    percent_ = P::note(QString());
    percent_->setWordWrap(false);
    // Wide enough for the widest value, "100%", in the note's type.
    percent_->setFixedWidth(std::max(32, percent_->fontMetrics().horizontalAdvance(QStringLiteral("100%"))));
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    opacityRow->addWidget(percent_);
    inside->addLayout(opacityRow);

    effectsRow_ = new QWidget(content);
    auto* effectsLine = P::row(6);
    effectsRow_->setLayout(effectsLine);
    effects_ = P::checkBox(QStringLiteral("Effects"));
    connect(effects_, &QCheckBox::toggled, this, [this](bool on) { model_.elements().setEffectsOn(menuID_, elementID_, on); });
    effectNames_ = P::note(QString());
    // Caps the list of names at two lines: a line spacing of 14, for example, gives 30 pixels.
    effectNames_->setMaximumHeight(2 * effectNames_->fontMetrics().lineSpacing() + 2);
    effectsLine->addWidget(effects_);
    effectsLine->addWidget(effectNames_, 1);
    inside->addWidget(effectsRow_);

    elementSection_ = new InspectorSection(QStringLiteral("Element"), content, this);
    column->addWidget(elementSection_);
    // Starts empty and stays in the column for good, so buildKind can swap the section inside it
    // without disturbing the layout around it.
    kindHolder_ = P::columnWidget(nullptr, 0, this);
    column->addWidget(kindHolder_);

    connect(&model_, &AppModel::projectChanged, this, &SingleElementEditor::refresh);
    // The first refresh also fills kindHolder_, so it has to come after all the widgets above have
    // been made.
    refresh();
}

// Null when no project is open or the index is outside the list. The negative test must come
// before the cast, since size_t(-1) would be a huge number. The pointer leads into the open
// project, so it is fetched for each use and not stored across an edit.
const DiscMenu* SingleElementEditor::menu() const {
    const auto& project = model_.openProject();
    if (!project || menuIndex_ < 0 || size_t(menuIndex_) >= project->menus.size()) return nullptr;
    return &project->menus[size_t(menuIndex_)];
}

// Null as well when the menu no longer has an element with this id, for instance after a deletion,
// so callers test the result before using it.
const MenuElement* SingleElementEditor::element() const {
    const DiscMenu* m = menu();
    return m ? m->element(elementID_) : nullptr;
}

// Copies the element's present state into the widgets. If the element is gone the editor is hidden
// and the old values are left standing. A menu that was found implies an open project, which is
// why the project can be dereferenced right after the test.
void SingleElementEditor::refresh() {
    const DiscMenu* m = menu();
    const MenuElement* e = element();
    DetailsParts::showWhilePresent(this, e != nullptr);
    if (!m || !e) return;
    const Project& project = *model_.openProject();

    name_->setVisible(!e->kind.isText());
    Bound::showText(name_, QString::fromStdString(e->name));
    const bool locked = m->isLocked(e->id);
    Bound::showChecked(locked_, locked);
    locked_->setIcon(symbolIcon(locked ? QStringLiteral("lock.fill") : QStringLiteral("lock.open")));
    locked_->setToolTip(locked ? QStringLiteral("Locked: it cannot be moved, resized, reordered or deleted. Untick to unlock it.")
                               : QStringLiteral("Lock it in place"));
    Bound::showChecked(hidden_, e->hidden);
    // Asks for the same steps that the arrows pass to moveLayer, 1 towards the front and -1
    // towards the back, so an arrow is available just when layerStep finds a place to go.
    up_->setAvailable(layerStep(*m, e->id, 1).has_value());
    down_->setAvailable(layerStep(*m, e->id, -1).has_value());

    const double values[4] = {e->frame.minX(), e->frame.minY(), e->frame.width, e->frame.height};
    for (int i = 0; i < 4; ++i) place_[i]->setValue(Bound::whole(values[i]));
    placeRow_->setEnabled(!locked);
    placeRow_->setToolTip(locked ? QStringLiteral("Locked: unlock it to change its place or size")
                                 : QStringLiteral("Place and size in menu pixels (from the top left): type a number and press Return"));
    // During a drag the handle belongs to the pointer; setting it from the project then could pull
    // it away. The percentage beside it is updated all the same.
    if (!opacity_->isDragging()) opacity_->setValue(e->opacity);
    percent_->setText(DetailsLogic::percentText(e->opacity));
    const bool effects = e->effects && !e->effects->isEmpty();
    effectsRow_->setVisible(effects);
    if (effects) {
        Bound::showChecked(effects_, e->effects->on);
        QStringList names;
        for (const auto& n : e->effects->names()) names << QString::fromStdString(n);
        effectNames_->setText(names.join(", "));
    }

    // The watch is given nothing but the index of the kind's value. New words in a text or a new
    // colour on a shape leave that index as it is, so the controls survive with their focus and
    // cursor. Building must come before showKind, which fills only controls that exist.
    if (kindWatch_.changed({QString::number(e->kind.value.index())})) buildKind(*e);
    showKind(project, *m, *e);
}

// Replaces the lower section with one for the kind of e. It makes the controls and connects them;
// most of their values come from showKind, which refresh calls straight afterwards.
void SingleElementEditor::buildKind(const MenuElement& e) {
    if (kindSection_) {
        // deleteLater waits for the event loop, so a widget whose signal led here is not destroyed
        // while its handler is still running. Hiding the section first keeps it from showing
        // beside the new one until then.
        kindSection_->hide();
        kindSection_->deleteLater();
    }
    // These all point into the section being thrown away. They must be null before the new one is
    // built, because showKind takes a null pointer to mean that the control does not belong to the
    // present kind.
    textEditor_ = nullptr;
    file_ = nullptr;
    shows_ = nullptr;
    frame_ = nullptr;
    frameTime_ = nullptr;
    moving_ = captioned_ = nullptr;
    captionSection_ = nullptr;
    captionEditor_ = nullptr;
    shapeColour_ = nullptr;
    corners_ = nullptr;
    frameHolder_ = cornersHolder_ = nullptr;

    QVBoxLayout* inside = nullptr;
    auto* content = P::columnWidget(&inside, 6);
    QString title;
    if (e.kind.isText()) {
        title = QStringLiteral("Text");
        // Edits from this editor are marked Styled::words, the element's own text; the caption
        // editor further down uses the same command with Styled::name. Exchanging the two would
        // send a style to the wrong text.
        textEditor_ = new TextStyleEditor(*e.kind.textStyle(), [this](const TextStyle& s, const std::optional<std::string>& key) {
            model_.elements().setTextStyle(menuID_, elementID_, s, ElementCommands::Styled::words, key);
        }, content);
        inside->addWidget(textEditor_);
        auto* fit = new NavyButton(QStringLiteral("Fit Box to Text"));
        fit->setToolTip(QStringLiteral("Makes the box just big enough for the words, around the same middle"));
        connect(fit, &NavyButton::clicked, this, &SingleElementEditor::fitBoxToText);
        auto* line = P::row();
        line->addWidget(fit);
        line->addStretch(1);
        inside->addLayout(line);
    } else if (e.kind.isImage()) {
        title = QStringLiteral("Picture");
        file_ = new InfoRow(QStringLiteral("File"), QString(), content);
        inside->addWidget(file_);
    } else if (e.kind.isPreview()) {
        title = QStringLiteral("Preview window");
        shows_ = new NavyPicker(QStringLiteral("Shows"), {}, content);
        // The options carry the media id as text, put there by showKind. A value that does not
        // parse as an id is dropped without writing anything.
        connect(shows_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
            const auto media = UUID::parse(v.toString().toStdString());
            if (!media) return;
            FieldCommands::write(model_, MenuFields::previewMedia(menuID_, elementID_), *media);
        });
        inside->addWidget(shows_);
        // Left empty here: the frame slider needs a range that depends on the chosen media, so
        // showKind puts it in and replaces it when the range changes.
        frameHolder_ = P::columnWidget(nullptr, 0, content);
        inside->addWidget(frameHolder_);
        auto* ticks = P::row(10);
        moving_ = P::checkBox(QStringLiteral("Moving picture"), QStringLiteral("A moving picture makes this a motion menu"));
        captioned_ = P::checkBox(QStringLiteral("Name under it"));
        connect(moving_, &QCheckBox::toggled, this,
                [this](bool on) { FieldCommands::write(model_, MenuFields::previewMoving(menuID_, elementID_), on); });
        // Looks the element up again when the box is ticked, because the reference given to
        // buildKind may no longer be valid by then. Ticking sends a default caption made for this
        // element; unticking sends an empty optional, which stands for no caption.
        connect(captioned_, &QCheckBox::toggled, this, [this](bool on) {
            const MenuElement* e = element();
            if (!e) return;
            std::optional<TextStyle> caption;
            if (on) caption = DetailsLogic::defaultCaption(*model_.openProject(), *e);
            model_.elements().setCaption(menuID_, elementID_, caption);
        });
        ticks->addWidget(moving_);
        ticks->addWidget(captioned_);
        ticks->addStretch(1);
        inside->addLayout(ticks);
        // Made even if there is no caption yet, with a plain TextStyle to start from. showKind
        // hides its section until the element has a caption, so ticking the box needs no
        // rebuilding.
        captionEditor_ = new TextStyleEditor(e.caption.value_or(TextStyle{}),
                                             [this](const TextStyle& s, const std::optional<std::string>& key) {
                                                 model_.elements().setTextStyle(menuID_, elementID_, s,
                                                                                ElementCommands::Styled::name, key);
                                             });
        captionSection_ = new InspectorSection(QStringLiteral("Name under the window"), captionEditor_, content);
        inside->addWidget(captionSection_);
    } else {
        title = QStringLiteral("Shape");
        auto* line = P::row(8);
        line->addWidget(P::label(QStringLiteral("Colour")));
        shapeColour_ = new ColourWell(QStringLiteral("Colour"), true, [this](const RGBA& c) {
            FieldCommands::write(model_, MenuFields::shapeColour(menuID_, elementID_), c);
        });
        line->addWidget(shapeColour_);
        line->addStretch(1);
        inside->addLayout(line);
        cornersHolder_ = P::columnWidget(nullptr, 0, content);
        inside->addWidget(cornersHolder_);
    }
    kindSection_ = new InspectorSection(title, content, kindHolder_);
    kindHolder_->layout()->addWidget(kindSection_);
}

// Each branch asks both for the kind in the project and for a control that buildKind made for it,
// so a control of another kind is never touched.
void SingleElementEditor::showKind(const Project& project, const DiscMenu&, const MenuElement& e) {
    if (const TextStyle* style = e.kind.textStyle(); style && textEditor_) {
        textEditor_->setStyle(*style);
    } else if (const std::string* path = e.kind.imagePath(); path && file_) {
        file_->setValue(QString::fromStdString(std::filesystem::path(*path).filename().string()));
    } else if (const auto* preview = e.kind.asPreview(); preview && shows_) {
        QVector<NavyPicker::Option> items;
        for (const MediaItem& item : project.media)
            items.push_back({QString::fromStdString(item.id.text()), QString::fromStdString(item.name)});
        {
            // Refilling the picker may make it report a selection, which the handler in buildKind
            // would write to the project as if the user had chosen it. The blocker holds such
            // signals back until the end of this inner block.
            const QSignalBlocker block(shows_);
            shows_->setOptions(items);
            shows_->setSelection(QString::fromStdString(preview->media.text()));
        }
        const auto [lo, hi] = DetailsLogic::frameRange(project, preview->media);
        const QString rangeKey = QString::number(lo) + "-" + QString::number(hi);
        if (!frame_ || frame_->property("range").toString() != rangeKey) {
            // The slider's ends are fixed: a new range makes a new slider.
            delete frameHolder_->findChild<QWidget*>("frameRow");
            // The old row, if there was one, took its slider and time label with it when deleted.
            // Both frame_ and frameTime_ are set again below, before the code after this block
            // uses them.
            auto* row = new QWidget(frameHolder_);
            row->setObjectName("frameRow");
            auto* line = P::row(8);
            row->setLayout(line);
            line->addWidget(P::label(QStringLiteral("Frame")));
            frame_ = new NavySlider(lo, hi, 0, row);
            frame_->setProperty("range", rangeKey);
            frame_->setAccessibleName(QStringLiteral("Frame"));
            connect(frame_, &NavySlider::valueChanged, this, [this](double t) {
                FieldCommands::write(model_, MenuFields::previewFrame(menuID_, elementID_), t);
            });
            line->addWidget(frame_, 1);
            frameTime_ = P::label(QString());
            frameTime_->setFont(themeFont(11));
            line->addWidget(frameTime_);
            frameHolder_->layout()->addWidget(row);
        }
        if (!frame_->isDragging()) frame_->setValue(preview->time);
        // A time that is infinite or not a number is written out as 0.
        frameTime_->setText(QString::fromStdString(formatTime(std::isfinite(preview->time) ? preview->time : 0)));
        Bound::showChecked(moving_, preview->animated);
        Bound::showChecked(captioned_, e.caption.has_value());
        captionSection_->setVisible(e.caption.has_value());
        if (e.caption) captionEditor_->setStyle(*e.caption);
    } else if (const auto* shape = e.kind.asShape(); shape && shapeColour_) {
        shapeColour_->setColour(shape->color);
        // A corner can be at most half the shorter side: a box of 200 by 80 gives 40. The absolute
        // values allow for a frame with a negative width or height, and the floor of 1 keeps the
        // slider's ends apart for a tiny box.
        const double half = std::min(std::abs(e.frame.width), std::abs(e.frame.height)) / 2;
        const double hi = std::max(1.0, Bound::whole(half, 1));
        const double corner = Bound::whole(shape->corner);
        // The upper end follows the size of the box, so resizing the shape can call for a new
        // slider. Changing the corner radius or the colour does not alter hi, and the slider
        // stays. On the first pass corners_ is null and deleting it does nothing.
        if (!corners_ || corners_->slider()->high() != hi) {
            delete corners_;
            SliderRow::Setup setup{QStringLiteral("Corners"), 0, hi, 1, {}, 32, false};
            corners_ = new SliderRow(setup, corner, [this](double r) {
                const double radius = Bound::whole(r);
                FieldCommands::write(model_, MenuFields::corners(menuID_, elementID_), radius);
            }, cornersHolder_);
            corners_->setToolTip(QStringLiteral("How round the corners are, in menu pixels (0: square)"));
            cornersHolder_->layout()->addWidget(corners_);
        }
        if (!corners_->slider()->isDragging()) corners_->setValue(corner, QString::number(int(corner)));
    }
}

// Measures the words twice, first for the width and then for the height at that width, and sends
// the new frame as one edit. It does nothing if the element is gone or is not a text.
void SingleElementEditor::fitBoxToText() {
    const MenuElement* e = element();
    if (!e || !e->kind.textStyle()) return;
    const TextStyle style = *e->kind.textStyle();
    const AttributedText text = MenuRenderer::attributed(style, std::nullopt, true);
    // The limit of 10000 is far wider than ordinary menu text, so the width found is that of the
    // longest line without wrapping. The extra 0.4 of the type size is room at the sides: 201 wide
    // at size 40 becomes 217.
    const QSizeF wide = text.measure(10000);
    const double w = std::ceil(wide.width()) + 0.4 * style.size;
    // The height has to be measured at the final width, because that is where the lines will
    // break.
    const QSizeF fitted = text.measure(w);
    const double h = std::ceil(fitted.height()) + 4;
    const double cx = e->frame.x + e->frame.width / 2, cy = e->frame.y + e->frame.height / 2;
    // Rounds outwards to whole pixels, so the box is never smaller than w by h. With the middle at
    // 500, 300 and a size of 217 by 52, left is 391 and right 609, top 274 and bottom 326: a box
    // of 218 by 52 around the same middle.
    const double left = std::floor(cx - w / 2), top = std::floor(cy - h / 2);
    const double right = std::ceil(cx + w / 2), bottom = std::ceil(cy + h / 2);
    const Rect frame{left, top, right - left, bottom - top};
    FieldCommands::write(model_, MenuFields::fittedFrame(menuID_, elementID_), frame);
}

} // namespace tamber::ui
