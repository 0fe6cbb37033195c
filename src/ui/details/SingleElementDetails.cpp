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

// ---- the font list

FontList& FontList::shared() {
    static FontList* list = [] {
        auto* l = new FontList;
        l->moveToThread(QCoreApplication::instance()->thread());
        return l;
    }();
    return *list;
}

void FontList::ask(AppModel& model) {
    if (fonts_ || asked_ == &model) return;
    asked_ = &model;
    // Asking fontconfig about twelve names can take a while on a cold cache: off the GUI thread.
    auto find = [] { return DetailsLogic::fontsPresent(&DetailsSupport::fontPresent); };
    model.pools().lookUp(mailbox_.poster(), std::move(find), [this](const QStringList& found) {
        fonts_ = found;
        emit ready();
    });
}

// ---- the text style editor

namespace {

QVector<NavyPicker::Option> options(const QStringList& names) {
    QVector<NavyPicker::Option> all;
    for (const QString& n : names) all.push_back({n, n});
    return all;
}

} // namespace

TextStyleEditor::TextStyleEditor(const TextStyle& style, Set set, QWidget* parent)
    : QWidget(parent), style_(style), set_(std::move(set)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    words_ = new QPlainTextEdit(this);
    words_->setPlaceholderText(QStringLiteral("Words"));
    words_->setAccessibleName(QStringLiteral("Words"));
    words_->setTabChangesFocus(true);
    words_->setFont(themeFont(12));
    const int line = words_->fontMetrics().lineSpacing();
    words_->setMinimumHeight(line + 12);
    words_->setMaximumHeight(4 * line + 12);
    words_->setPlainText(QString::fromStdString(style.string));
    connect(words_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string typed = words_->toPlainText().toStdString();
        write([&](TextStyle& s) { s.string = typed; }, "words");
    });
    column->addWidget(words_);

    font_ = new NavyPicker(QStringLiteral("Font"), {}, this);
    connect(font_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
        const std::string family = v.toString().toStdString();
        write([&](TextStyle& s) { s.font = family; }, std::nullopt);
    });
    connect(&FontList::shared(), &FontList::ready, this, &TextStyleEditor::showFonts);
    column->addWidget(font_);

    SliderRow::Setup size{QStringLiteral("Size"), 8, 240, 0, {}, 28, true};
    size_ = new SliderRow(size, style.size, [this](double v) {
        const double rounded = Bound::whole(v, 8);
        write([&](TextStyle& s) { s.size = rounded; }, "size");
    }, this);
    column->addWidget(size_);

    auto* ticks = P::row(8);
    bold_ = P::checkBox(QStringLiteral("Bold"));
    shadow_ = P::checkBox(QStringLiteral("Shadow"));
    outline_ = P::checkBox(QStringLiteral("Outline"));
    outlineWell_ = new ColourWell(QStringLiteral("Outline colour"), true, [this](const RGBA& c) {
        write([&](TextStyle& s) { s.outlineColor = c; }, "outline colour");
    });
    outlineWell_->setToolTip(QStringLiteral("Outline colour"));
    connect(bold_, &QCheckBox::toggled, this, [this](bool on) { write([&](TextStyle& s) { s.bold = on; }, std::nullopt); });
    connect(shadow_, &QCheckBox::toggled, this,
            [this](bool on) { write([&](TextStyle& s) { s.shadow = on; }, std::nullopt); });
    connect(outline_, &QCheckBox::toggled, this,
            [this](bool on) { write([&](TextStyle& s) { s.outlined = on; }, std::nullopt); });
    ticks->addWidget(bold_);
    ticks->addWidget(shadow_);
    ticks->addWidget(outline_);
    ticks->addWidget(outlineWell_);
    ticks->addStretch(1);
    column->addLayout(ticks);

    auto* alignRow = P::row(8);
    auto* segments = new QWidget(this);
    segments->setAccessibleName(QStringLiteral("Align"));
    // One control of three joined buttons: it moves to the next line whole, never in pieces.
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(0, 0, 0, 0);
    segmentRow->setSpacing(0);
    auto* group = new QButtonGroup(this);
    const QString symbols[3] = {"text.alignleft", "text.aligncenter", "text.alignright"};
    const QString names[3] = {"Align left", "Align centre", "Align right"};
    const TextAlign aligns[3] = {TextAlign::left, TextAlign::center, TextAlign::right};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(segments);
        b->setCheckable(true);
        b->setIcon(symbolIcon(symbols[i]));
        b->setAccessibleName(names[i]);
        b->setToolTip(names[i]);
        b->setFixedSize(28, 22);
        group->addButton(b, i);
        segmentRow->addWidget(b);
        align_[i] = b;
        connect(b, &QToolButton::clicked, this, [this, a = aligns[i]] {
            write([&](TextStyle& s) { s.align = a; }, std::nullopt);
        });
    }
    alignRow->addWidget(P::label(QStringLiteral("Align")));
    alignRow->addWidget(segments);
    alignRow->addSpacing(8);
    alignRow->addWidget(P::label(QStringLiteral("Colour")));
    colour_ = new ColourWell(QStringLiteral("Colour"), true, [this](const RGBA& c) {
        write([&](TextStyle& s) { s.color = c; }, "colour");
    });
    alignRow->addWidget(colour_);
    alignRow->addStretch(1);
    column->addLayout(alignRow);

    setStyle(style);
}

QToolButton* TextStyleEditor::alignButton(TextAlign align) const {
    return align == TextAlign::left ? align_[0] : align == TextAlign::center ? align_[1] : align_[2];
}

void TextStyleEditor::setStyle(const TextStyle& style) {
    style_ = style;
    const QString words = QString::fromStdString(style.string);
    if (!words_->hasFocus() && words_->toPlainText() != words) {
        const QSignalBlocker block(words_);
        words_->setPlainText(words);
    }
    showFonts();
    size_->setValue(std::isfinite(style.size) ? style.size : 8);
    Bound::showChecked(bold_, style.bold);
    Bound::showChecked(shadow_, style.shadow);
    Bound::showChecked(outline_, style.outlined);
    outlineWell_->setVisible(style.outlined);
    outlineWell_->setColour(style.outlineColor);
    for (int i = 0; i < 3; ++i) Bound::showChecked(align_[i], alignButton(style.align) == align_[i]);
    colour_->setColour(style.color);
}

void TextStyleEditor::showFonts() {
    const QString current = QString::fromStdString(style_.font);
    const QStringList choices = DetailsLogic::fontChoices(FontList::shared().fonts().value_or(QStringList{}), current);
    const QSignalBlocker block(font_);
    font_->setOptions(options(choices));
    font_->setSelection(current);
}

void TextStyleEditor::write(const std::function<void(TextStyle&)>& change, const std::optional<std::string>& key) {
    TextStyle changed = style_;
    change(changed);
    if (set_) set_(changed, key);
}

// ---- the single-element editor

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
        placeLine->addSpacing(2 - placeLine->spacing());
        place_[i] = new Bound::NumberField(labels[i], 52, 0, placeRow_);
        place_[i]->setFont(themeFont(11));
        placeLine->addWidget(place_[i]);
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
    effectNames_->setMaximumHeight(2 * effectNames_->fontMetrics().lineSpacing() + 2);
    effectsLine->addWidget(effects_);
    effectsLine->addWidget(effectNames_, 1);
    inside->addWidget(effectsRow_);

    elementSection_ = new InspectorSection(QStringLiteral("Element"), content, this);
    column->addWidget(elementSection_);
    kindHolder_ = P::columnWidget(nullptr, 0, this);
    column->addWidget(kindHolder_);

    connect(&model_, &AppModel::projectChanged, this, &SingleElementEditor::refresh);
    refresh();
}

const DiscMenu* SingleElementEditor::menu() const {
    const auto& project = model_.openProject();
    if (!project || menuIndex_ < 0 || size_t(menuIndex_) >= project->menus.size()) return nullptr;
    return &project->menus[size_t(menuIndex_)];
}

const MenuElement* SingleElementEditor::element() const {
    const DiscMenu* m = menu();
    return m ? m->element(elementID_) : nullptr;
}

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
    up_->setAvailable(layerStep(*m, e->id, 1).has_value());
    down_->setAvailable(layerStep(*m, e->id, -1).has_value());

    const double values[4] = {e->frame.minX(), e->frame.minY(), e->frame.width, e->frame.height};
    for (int i = 0; i < 4; ++i) place_[i]->setValue(Bound::whole(values[i]));
    placeRow_->setEnabled(!locked);
    placeRow_->setToolTip(locked ? QStringLiteral("Locked: unlock it to change its place or size")
                                 : QStringLiteral("Place and size in menu pixels (from the top left): type a number and press Return"));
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

    if (kindWatch_.changed({QString::number(e->kind.value.index())})) buildKind(*e);
    showKind(project, *m, *e);
}

void SingleElementEditor::buildKind(const MenuElement& e) {
    if (kindSection_) {
        kindSection_->hide();
        kindSection_->deleteLater();
    }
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
        connect(shows_, &NavyPicker::selectionChanged, this, [this](const QVariant& v) {
            const auto media = UUID::parse(v.toString().toStdString());
            if (!media) return;
            FieldCommands::write(model_, MenuFields::previewMedia(menuID_, elementID_), *media);
        });
        inside->addWidget(shows_);
        frameHolder_ = P::columnWidget(nullptr, 0, content);
        inside->addWidget(frameHolder_);
        auto* ticks = P::row(10);
        moving_ = P::checkBox(QStringLiteral("Moving picture"), QStringLiteral("A moving picture makes this a motion menu"));
        captioned_ = P::checkBox(QStringLiteral("Name under it"));
        connect(moving_, &QCheckBox::toggled, this,
                [this](bool on) { FieldCommands::write(model_, MenuFields::previewMoving(menuID_, elementID_), on); });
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
            const QSignalBlocker block(shows_);
            shows_->setOptions(items);
            shows_->setSelection(QString::fromStdString(preview->media.text()));
        }
        const auto [lo, hi] = DetailsLogic::frameRange(project, preview->media);
        const QString rangeKey = QString::number(lo) + "-" + QString::number(hi);
        if (!frame_ || frame_->property("range").toString() != rangeKey) {
            // The slider's ends are fixed: a new range makes a new slider.
            delete frameHolder_->findChild<QWidget*>("frameRow");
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
        frameTime_->setText(QString::fromStdString(formatTime(std::isfinite(preview->time) ? preview->time : 0)));
        Bound::showChecked(moving_, preview->animated);
        Bound::showChecked(captioned_, e.caption.has_value());
        captionSection_->setVisible(e.caption.has_value());
        if (e.caption) captionEditor_->setStyle(*e.caption);
    } else if (const auto* shape = e.kind.asShape(); shape && shapeColour_) {
        shapeColour_->setColour(shape->color);
        const double half = std::min(std::abs(e.frame.width), std::abs(e.frame.height)) / 2;
        const double hi = std::max(1.0, Bound::whole(half, 1));
        const double corner = Bound::whole(shape->corner);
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

void SingleElementEditor::fitBoxToText() {
    const MenuElement* e = element();
    if (!e || !e->kind.textStyle()) return;
    const TextStyle style = *e->kind.textStyle();
    const AttributedText text = MenuRenderer::attributed(style, std::nullopt, true);
    const QSizeF wide = text.measure(10000);
    const double w = std::ceil(wide.width()) + 0.4 * style.size;
    const QSizeF fitted = text.measure(w);
    const double h = std::ceil(fitted.height()) + 4;
    const double cx = e->frame.x + e->frame.width / 2, cy = e->frame.y + e->frame.height / 2;
    const double left = std::floor(cx - w / 2), top = std::floor(cy - h / 2);
    const double right = std::ceil(cx + w / 2), bottom = std::ceil(cy + h / 2);
    const Rect frame{left, top, right - left, bottom - top};
    FieldCommands::write(model_, MenuFields::fittedFrame(menuID_, elementID_), frame);
}

} // namespace tamber::ui
