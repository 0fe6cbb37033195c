#pragma once
// A disc menu: a background, drawable elements in drawing order, buttons made of elements, the
// highlight look, the default button, the time-out and the music. Geometry is in design units.
#include "model/Geometry.h"
#include "model/LayerEffects.h"
#include "model/PlayTarget.h"
#include "model/Record.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tamber {

struct TextAlign {
    TAMBER_RAW_ENUM(TextAlign, left, center, right)
};

struct HighlightStyle {
    TAMBER_RAW_ENUM(HighlightStyle, underline, outline, dot)
    std::string_view label() const; // "Underline", "Frame", "Arrow Marker"
    // The lenient reading of the file: "box" of older files is outline, any other unknown text
    // underline.
    static HighlightStyle reading(std::string_view text);
};

// Words in a style; also a caption under an element. The defaults are those of the file's
// default table, so a style read without a key gets what a new style has.
struct TextStyle {
    std::string string;
    std::string font = "Helvetica Neue";
    double size = 40;
    bool bold = true;
    RGBA color{1, 1, 1, 1};
    TextAlign align = TextAlign::center;
    bool shadow = true;
    bool outlined = false;
    RGBA outlineColor{0, 0, 0, 1};

    static constexpr auto fields() {
        return std::tuple{field("string", &TextStyle::string),
                          field("font", &TextStyle::font),
                          field("size", &TextStyle::size),
                          field("bold", &TextStyle::bold),
                          field("color", &TextStyle::color),
                          field("align", &TextStyle::align),
                          field("shadow", &TextStyle::shadow),
                          defaultedField("outlined", &TextStyle::outlined),
                          defaultedField("outlineColor", &TextStyle::outlineColor)};
    }
    friend bool operator==(const TextStyle& a, const TextStyle& b) { return recordsEqual(a, b); }
};

// What an element draws. Coded in the one-key form: {"preview": {"_0": id, "time": t, "animated": b}}.
struct ElementKind {
    struct Text {
        TextStyle style;
        static constexpr auto fields() { return std::tuple{field("_0", &Text::style)}; }
        friend bool operator==(const Text& a, const Text& b) { return recordsEqual(a, b); }
    };
    struct Image {
        std::string path;
        static constexpr auto fields() { return std::tuple{field("_0", &Image::path)}; }
        friend bool operator==(const Image& a, const Image& b) { return recordsEqual(a, b); }
    };
    // A window onto a media item: its still at time, or the item playing when animated.
    struct Preview {
        UUID media;
        double time = 0;
        bool animated = false;
        static constexpr auto fields() {
            return std::tuple{field("_0", &Preview::media), field("time", &Preview::time),
                              field("animated", &Preview::animated)};
        }
        friend bool operator==(const Preview& a, const Preview& b) { return recordsEqual(a, b); }
    };
    // A filled rectangle with rounded corners.
    struct Shape {
        RGBA color{0, 0, 0, 1};
        double corner = 0;
        static constexpr auto fields() { return std::tuple{field("_0", &Shape::color), field("corner", &Shape::corner)}; }
        friend bool operator==(const Shape& a, const Shape& b) { return recordsEqual(a, b); }
    };

    using Value = std::variant<Text, Image, Preview, Shape>;
    static constexpr const char* caseNames[] = {"text", "image", "preview", "shape"};
    Value value = Shape{};

    static ElementKind text(TextStyle style) { return {Text{std::move(style)}}; }
    static ElementKind image(std::string path) { return {Image{std::move(path)}}; }
    static ElementKind preview(UUID media, double time, bool animated) { return {Preview{media, time, animated}}; }
    static ElementKind shape(RGBA color, double corner) { return {Shape{color, corner}}; }

    bool isText() const { return std::holds_alternative<Text>(value); }
    bool isImage() const { return std::holds_alternative<Image>(value); }
    bool isPreview() const { return std::holds_alternative<Preview>(value); }
    bool isShape() const { return std::holds_alternative<Shape>(value); }
    // The payload of the case, or null for another case.
    const TextStyle* textStyle() const { return isText() ? &std::get<Text>(value).style : nullptr; }
    TextStyle* textStyle() { return isText() ? &std::get<Text>(value).style : nullptr; }
    const std::string* imagePath() const { return isImage() ? &std::get<Image>(value).path : nullptr; }
    std::string* imagePath() { return isImage() ? &std::get<Image>(value).path : nullptr; }
    const Preview* asPreview() const { return std::get_if<Preview>(&value); }
    Preview* asPreview() { return std::get_if<Preview>(&value); }
    const Shape* asShape() const { return std::get_if<Shape>(&value); }
    Shape* asShape() { return std::get_if<Shape>(&value); }

    friend bool operator==(const ElementKind& a, const ElementKind& b) { return a.value == b.value; }
    void hashInto(std::size_t& seed) const {
        hashMix(seed, value.index());
        std::visit([&](const auto& payload) { hashAppend(seed, payload); }, value);
    }
};

// What is drawn first, over the whole design rectangle. One-key form like ElementKind.
struct MenuBackground {
    struct Color {
        RGBA color;
        static constexpr auto fields() { return std::tuple{field("_0", &Color::color)}; }
        friend bool operator==(const Color& a, const Color& b) { return recordsEqual(a, b); }
    };
    struct Image {
        std::string path;
        static constexpr auto fields() { return std::tuple{field("_0", &Image::path)}; }
        friend bool operator==(const Image& a, const Image& b) { return recordsEqual(a, b); }
    };
    // A video played from start for length seconds (a motion menu).
    struct Video {
        std::string path;
        double start = 0;
        double length = 0;
        static constexpr auto fields() {
            return std::tuple{field("_0", &Video::path), field("start", &Video::start), field("length", &Video::length)};
        }
        friend bool operator==(const Video& a, const Video& b) { return recordsEqual(a, b); }
    };

    using Value = std::variant<Color, Image, Video>;
    static constexpr const char* caseNames[] = {"color", "image", "video"};
    Value value = Color{RGBA{0.06, 0.09, 0.2, 1}};

    static MenuBackground color(RGBA c) { return {Color{c}}; }
    static MenuBackground image(std::string path) { return {Image{std::move(path)}}; }
    static MenuBackground video(std::string path, double start, double length) {
        return {Video{std::move(path), start, length}};
    }

    bool isColor() const { return std::holds_alternative<Color>(value); }
    bool isImage() const { return std::holds_alternative<Image>(value); }
    bool isVideo() const { return std::holds_alternative<Video>(value); }
    const RGBA* asColor() const { return isColor() ? &std::get<Color>(value).color : nullptr; }
    const std::string* imagePath() const { return isImage() ? &std::get<Image>(value).path : nullptr; }
    std::string* imagePath() { return isImage() ? &std::get<Image>(value).path : nullptr; }
    const Video* asVideo() const { return std::get_if<Video>(&value); }
    Video* asVideo() { return std::get_if<Video>(&value); }

    friend bool operator==(const MenuBackground& a, const MenuBackground& b) { return a.value == b.value; }
    void hashInto(std::size_t& seed) const {
        hashMix(seed, value.index());
        std::visit([&](const auto& payload) { hashAppend(seed, payload); }, value);
    }
};

struct MenuElement {
    UUID id = UUID::random();
    std::string name;
    ElementKind kind;
    Rect frame;
    double opacity = 1;
    bool hidden = false;
    std::optional<TextStyle> caption; // words in a box under the element
    double captionGap = 8;            // from the element's bottom edge to the caption box
    std::optional<UUID> layer;        // the Photoshop layer this element shows
    std::optional<LayerEffects> effects;
    std::optional<bool> locked;       // none: the default rule of DiscMenu::isLocked
    std::optional<UUID> zone;         // the drop area this element fills

    static constexpr auto fields() {
        return std::tuple{field("id", &MenuElement::id),         field("name", &MenuElement::name),
                          field("kind", &MenuElement::kind),     field("frame", &MenuElement::frame),
                          field("opacity", &MenuElement::opacity), field("hidden", &MenuElement::hidden),
                          field("caption", &MenuElement::caption), field("captionGap", &MenuElement::captionGap),
                          field("layer", &MenuElement::layer),   field("effects", &MenuElement::effects),
                          field("locked", &MenuElement::locked), field("zone", &MenuElement::zone)};
    }
    friend bool operator==(const MenuElement& a, const MenuElement& b) { return recordsEqual(a, b); }
};

struct MenuButton {
    UUID id = UUID::random();
    std::string name;
    std::vector<UUID> elementIDs; // its frame is the union of theirs
    PlayTarget target = PlayTarget::stop();
    std::optional<UUID> up, down, left, right; // none: the arrow-key rule decides

    static constexpr auto fields() {
        return std::tuple{field("id", &MenuButton::id),       field("name", &MenuButton::name),
                          field("elementIDs", &MenuButton::elementIDs), field("target", &MenuButton::target),
                          field("up", &MenuButton::up),       field("down", &MenuButton::down),
                          field("left", &MenuButton::left),   field("right", &MenuButton::right)};
    }
    friend bool operator==(const MenuButton& a, const MenuButton& b) { return recordsEqual(a, b); }
};

struct DiscMenu {
    UUID id = UUID::random();
    std::string name;
    MenuBackground background;
    CowList<MenuElement> elements; // drawing order: the first is the backmost
    CowList<MenuButton> buttons;   // list order breaks ties of the arrow-key rule
    HighlightStyle highlight = HighlightStyle::underline;
    RGBA highlightColor{1, 0.83, 0.1, 1};
    RGBA activateColor{216.0 / 255, 57.0 / 255, 43.0 / 255, 1};
    std::optional<UUID> defaultButton;
    double timeout = 0; // 0: the menu waits for the viewer
    PlayTarget timeoutTarget = PlayTarget::playAll();
    std::optional<std::string> music;
    std::optional<double> musicVolume; // dB
    double loopLength = 15;            // one pass of a motion menu
    std::optional<UUID> photoshop;     // the Photoshop file the menu was made from
    std::optional<UUID> chaptersOf;    // a chapter menu: the media item whose chapters it offers
    std::optional<UUID> chaptersFrom;  // a chapter menu: the menu whose look it was made from

    const MenuElement* element(const UUID& id) const;
    MenuElement* element(const UUID& id);
    // The first button whose elementIDs hold the element.
    const MenuButton* button(const UUID& forElement) const;
    // The element's locked flag; unset, true only for the first (backmost) element.
    bool isLocked(const UUID& element) const;
    // A video background, or any (even hidden) animated preview.
    bool isMotion() const;
    // No motion and no music ("" names none): one picture held on the disc.
    bool isStill() const;
    // The union of the button's elements and their caption boxes; the null rectangle for none.
    Rect buttonFrame(const MenuButton& button) const;
    // Drops element links that name no element, the buttons left empty by that, and default and
    // arrow links that name no remaining button.
    void tidyButtons();
    // The lettering of the first text found in the buttons, in button order and within each
    // button in its element order; none when no button holds a text.
    std::optional<TextStyle> buttonLettering() const;
    // Takes the source's look (background, loop length, music, highlight) and letters the texts:
    // button texts with buttonText, the others with the source's first text outside a button.
    // Words, sizes and alignment stay; an absent lettering leaves its texts as they are.
    void takeStyle(const DiscMenu& source, const std::optional<TextStyle>& buttonText);

    static constexpr auto fields() {
        return std::tuple{field("id", &DiscMenu::id),
                          field("name", &DiscMenu::name),
                          field("background", &DiscMenu::background),
                          field("elements", &DiscMenu::elements),
                          field("buttons", &DiscMenu::buttons),
                          field("highlight", &DiscMenu::highlight),
                          field("highlightColor", &DiscMenu::highlightColor),
                          field("activateColor", &DiscMenu::activateColor),
                          field("defaultButton", &DiscMenu::defaultButton),
                          field("timeout", &DiscMenu::timeout),
                          field("timeoutTarget", &DiscMenu::timeoutTarget),
                          field("music", &DiscMenu::music),
                          field("musicVolume", &DiscMenu::musicVolume),
                          field("loopLength", &DiscMenu::loopLength),
                          field("photoshop", &DiscMenu::photoshop),
                          field("chaptersOf", &DiscMenu::chaptersOf),
                          field("chaptersFrom", &DiscMenu::chaptersFrom)};
    }
    friend bool operator==(const DiscMenu& a, const DiscMenu& b) { return recordsEqual(a, b); }
};

} // namespace tamber
