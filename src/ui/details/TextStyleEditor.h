#pragma once
// The text style editor: the words, font, size, bold, shadow, outline, alignment and colour of a
// text element, also used for a preview window's caption. It hands each new style to its owner.
#include "model/Project.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QPlainTextEdit;
class QToolButton;

namespace tamber::ui {

class ColourWell;
class NavyPicker;
class SliderRow;

class TextStyleEditor : public QWidget {
    Q_OBJECT
public:
    // A new style, and the merge key of the control that changed it (none: one step of its own).
    using Set = std::function<void(const TextStyle&, const std::optional<std::string>& key)>;

    TextStyleEditor(const TextStyle& style, Set set, QWidget* parent = nullptr);

    // Shows the style (fields being typed in keep their text).
    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return style_; }

    NavyPicker* font() const { return font_; }
    SliderRow* size() const { return size_; }
    QCheckBox* bold() const { return bold_; }
    QCheckBox* outline() const { return outline_; }
    ColourWell* outlineWell() const { return outlineWell_; }
    QToolButton* alignButton(TextAlign align) const;
    ColourWell* colour() const { return colour_; }

private:
    void write(const std::function<void(TextStyle&)>& change, const std::optional<std::string>& key);
    void showFonts();

    TextStyle style_;
    Set set_;
    QPlainTextEdit* words_;
    NavyPicker* font_;
    SliderRow* size_;
    QCheckBox* bold_;
    QCheckBox* shadow_;
    QCheckBox* outline_;
    ColourWell* outlineWell_;
    QToolButton* align_[3];
    ColourWell* colour_;
};

} // namespace tamber::ui
