#pragma once
// The editor of one selected element: the "Element" section (name, lock, visibility, layer
// arrows, place and size, opacity, effects) and the section of what it draws ("Text",
// "Picture", "Preview window" or "Shape"); and the text style editor it uses for words and for
// a preview window's caption. Every write finds the element again by the menu's and its own id.
#include "editor/AppModel.h"
#include "ui/details/BoundValues.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tamber::ui {

class ColourWell;
class InfoRow;
class InspectorSection;
class LayerArrow;
class NavyButton;
class NavyPicker;
class NavySlider;
class SliderRow;

// The Font list: the families offered that this machine has (or that the font resolver maps to
// one it has), asked of the editor's lookup pool once per run; empty until the answer is in.
class FontList : public QObject {
    Q_OBJECT
public:
    static FontList& shared();
    // Asks the editor for the list unless it is known, or already asked of this editor (a
    // question whose editor went before answering is asked again of the next).
    void ask(AppModel& model);
    // None until the answer is in (then ready() is emitted).
    const std::optional<QStringList>& fonts() const { return fonts_; }

signals:
    void ready();

private:
    FontList() = default;
    MainThreadMailbox mailbox_{this};
    QPointer<AppModel> asked_;
    std::optional<QStringList> fonts_;
};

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

class SingleElementEditor : public QWidget {
    Q_OBJECT
public:
    SingleElementEditor(AppModel& model, int menuIndex, UUID elementID, QWidget* parent = nullptr);

    void refresh();

    TextStyleEditor* textEditor() const { return textEditor_; }

private:
    const DiscMenu* menu() const;
    const MenuElement* element() const;
    void buildKind(const MenuElement& e);
    void showKind(const Project& project, const DiscMenu& menu, const MenuElement& e);
    void fitBoxToText();

    AppModel& model_;
    int menuIndex_;
    UUID elementID_;
    UUID menuID_;

    InspectorSection* elementSection_;
    QLineEdit* name_;
    QCheckBox* locked_;
    QCheckBox* hidden_;
    LayerArrow* up_;
    LayerArrow* down_;
    QWidget* placeRow_;
    Bound::NumberField* place_[4];
    NavySlider* opacity_;
    QLabel* percent_;
    QWidget* effectsRow_;
    QCheckBox* effects_;
    QLabel* effectNames_;

    QWidget* kindHolder_;
    InspectorSection* kindSection_ = nullptr;
    Bound::KeyWatch kindWatch_;
    TextStyleEditor* textEditor_ = nullptr;
    InfoRow* file_ = nullptr;
    NavyPicker* shows_ = nullptr;
    NavySlider* frame_ = nullptr;
    QLabel* frameTime_ = nullptr;
    QCheckBox* moving_ = nullptr;
    QCheckBox* captioned_ = nullptr;
    InspectorSection* captionSection_ = nullptr;
    TextStyleEditor* captionEditor_ = nullptr;
    ColourWell* shapeColour_ = nullptr;
    SliderRow* corners_ = nullptr;
    QWidget* frameHolder_ = nullptr;
    QWidget* cornersHolder_ = nullptr;
};

} // namespace tamber::ui
