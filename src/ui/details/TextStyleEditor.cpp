/*
 * Edits a text style without knowing where it is kept. Each control makes a small change that
 * write applies to a copy of style_, and the whole changed style goes to the set_ callback. style_
 * itself changes only in setStyle, so the owner must pass the accepted style back after each edit.
 * Typing, size and colours send a key naming the field; the font, the tick boxes and the alignment
 * send none.
 */
#include "ui/details/TextStyleEditor.h"

#include "ui/details/BoundValues.h"
#include "ui/details/ColourWell.h"
#include "ui/details/DetailsLogic.h"
#include "ui/details/DetailsParts.h"
#include "ui/details/FontList.h"
#include "ui/theme/Fonts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/NavyPicker.h"
#include "ui/widgets/SliderRow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tamber::ui {

namespace P = DetailsParts;

namespace {

// The name serves as both value and label, so the picker's signal brings the font family itself.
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
    // Tab moves on to the next control instead of putting a tab into the words.
    words_->setTabChangesFocus(true);
    words_->setFont(themeFont(12));
    const int line = words_->fontMetrics().lineSpacing();
    words_->setMinimumHeight(line + 12);
    // The box grows from one line to four: with a line spacing of 15 that is 27 to 72 pixels.
    words_->setMaximumHeight(4 * line + 12);
    // Filled before textChanged is connected, so building the editor does not report an edit.
    words_->setPlainText(QString::fromStdString(style.string));
    connect(words_, &QPlainTextEdit::textChanged, this, [this] {
        const std::string typed = words_->toPlainText().toStdString();
        // Capturing by reference is fine here, because write runs the change before it returns.
        write([&](TextStyle& s) { s.string = typed; }, "words");
    });
    column->addWidget(words_);

    // Starts empty; showFonts fills it, first through setStyle below and again whenever the font
    // list reports that it is ready.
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
    // A button group is exclusive by default, so checking one of the three unchecks the others.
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
        // The order left, centre, right matters: alignButton finds the buttons by these positions.
        align_[i] = b;
        // clicked comes from the user and not from setChecked, so showing a style's alignment
        // writes nothing. The alignment is copied into the callback because the array ends with
        // the constructor.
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
    // While the user is typing, the box is left alone, since setPlainText would throw the cursor
    // back to the start. Equal text is skipped for the same reason.
    if (!words_->hasFocus() && words_->toPlainText() != words) {
        // Without the blocker, textChanged would send the words just received back out as a new
        // edit.
        const QSignalBlocker block(words_);
        words_->setPlainText(words);
    }
    // Reads the font from style_, which is why style_ is assigned at the top.
    showFonts();
    // A size that is NaN or infinite is shown as 8, the row's lower bound; style_ keeps the
    // original value.
    size_->setValue(std::isfinite(style.size) ? style.size : 8);
    Bound::showChecked(bold_, style.bold);
    Bound::showChecked(shadow_, style.shadow);
    Bound::showChecked(outline_, style.outlined);
    outlineWell_->setVisible(style.outlined);
    outlineWell_->setColour(style.outlineColor);
    // Exactly one button matches, as alignButton always returns one of the three.
    for (int i = 0; i < 3; ++i) Bound::showChecked(align_[i], alignButton(style.align) == align_[i]);
    colour_->setColour(style.color);
}

void TextStyleEditor::showFonts() {
    const QString current = QString::fromStdString(style_.font);
    // Before the font list is ready there are no fonts, so an empty list is used. The current font
    // is passed along as well, which lets the choices take it into account.
    const QStringList choices = DetailsLogic::fontChoices(FontList::shared().fonts().value_or(QStringList{}), current);
    // Replacing the options and the selection must not look like a choice by the user, which would
    // write the font again.
    const QSignalBlocker block(font_);
    font_->setOptions(options(choices));
    font_->setSelection(current);
}

// Starts from style_ and leaves it unchanged. If bold is ticked and then shadow, with no setStyle
// in between, the second style sent has the shadow but not the bold. With an empty callback the
// change is dropped.
void TextStyleEditor::write(const std::function<void(TextStyle&)>& change, const std::optional<std::string>& key) {
    TextStyle changed = style_;
    change(changed);
    if (set_) set_(changed, key);
}

} // namespace tamber::ui
