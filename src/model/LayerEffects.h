/*
 * Stores up to eight layer effects as optional plain records, where the presence of a record means
 * that the effect exists. Each record lists its members by name in fields() and compares through
 * recordsEqual. The owner's methods then read the records: isEmpty() and names() look only at
 * presence, reach() turns the outward lengths into a margin, and scaled() returns a changed copy
 * and leaves the original as it was. Lengths, fractions and angles share the type double, so the
 * unit of a member decides whether scaled() must touch it.
 */
#pragma once
// Photoshop-style layer styles carried by menu elements and imported Photoshop layers. Lengths
// are design units; opacities, spreads, depths and the gradient scale are fractions; angles are
// degrees, counter-clockwise.
#include "model/Geometry.h"
#include "model/Record.h"

#include <optional>
#include <string>
#include <vector>

namespace tamber {

// Shadows, glows, overlays, gradients and strokes carry one of these modes each; a bevel carries
// two, one for its highlight and one for its shadow.
struct FXBlend {
    TAMBER_RAW_ENUM(FXBlend, normal, multiply, screen, overlay, softLight, hardLight, colorDodge, colorBurn,
                    linearDodge, darken, lighten, difference, exclusion, hue, saturation, color, luminosity)
};

struct LayerEffects {
    // Every style except inner makes reach() count the size of the bevel.
    struct BevelStyle {
        TAMBER_RAW_ENUM(BevelStyle, inner, outer, emboss, pillow, stroke)
    };
    struct GradientStyle {
        TAMBER_RAW_ENUM(GradientStyle, linear, radial, reflected)
    };
    // For outside and centre alike, reach() counts the whole stroke size; a centred stroke is not
    // halved.
    struct StrokePosition {
        TAMBER_RAW_ENUM(StrokePosition, outside, inside, centre)
    };

    // A drop or inner shadow.
    struct Shadow {
        RGBA color;
        // Starts at 0, so a shadow made without values is fully transparent even though its colour
        // defaults to opaque black.
        double opacity = 0;
        FXBlend blend;
        double angle = 0;
        // A length, so scaled() multiplies it. For a drop shadow it goes into reach() in full,
        // whatever the angle.
        double distance = 0;
        // A fraction, which scaled() leaves alone while distance and size change.
        double spread = 0;
        // For a drop shadow reach() counts 1.5 times this, so a size of 8 adds 12 units to the
        // distance. An inner shadow adds nothing.
        double size = 0;

        // Pairs a text name with each member. A member added to the struct needs an entry here as
        // well, or code working from this table will not see it. The same holds for the other
        // records below.
        static constexpr auto fields() {
            return std::tuple{field("color", &Shadow::color), field("opacity", &Shadow::opacity),
                              field("blend", &Shadow::blend), field("angle", &Shadow::angle),
                              field("distance", &Shadow::distance), field("spread", &Shadow::spread),
                              field("size", &Shadow::size)};
        }
        friend bool operator==(const Shadow& a, const Shadow& b) { return recordsEqual(a, b); }
    };

    // An outer or inner glow.
    struct Glow {
        RGBA color;
        double opacity = 0;
        FXBlend blend;
        double spread = 0;
        // For an outer glow reach() counts 1.5 times this, so 10 asks for 15 units before the
        // final rounding and margin. An inner glow adds nothing.
        double size = 0;
        bool fromCentre = false;

        static constexpr auto fields() {
            return std::tuple{field("color", &Glow::color), field("opacity", &Glow::opacity),
                              field("blend", &Glow::blend),  field("spread", &Glow::spread),
                              field("size", &Glow::size),    field("fromCentre", &Glow::fromCentre)};
        }
        friend bool operator==(const Glow& a, const Glow& b) { return recordsEqual(a, b); }
    };

    // The highlight and the shadow each have their own colour, opacity and blend mode, so either
    // can be changed without the other. Of the numbers, only size and soften are lengths and
    // follow scaled(); depth is a fraction.
    struct Bevel {
        BevelStyle style;
        double depth = 0;
        double size = 0;
        double soften = 0;
        double angle = 0;
        bool up = true;
        RGBA highlight;
        double highlightOpacity = 0;
        FXBlend highlightBlend;
        RGBA shadow;
        double shadowOpacity = 0;
        FXBlend shadowBlend;

        static constexpr auto fields() {
            return std::tuple{field("style", &Bevel::style),
                              field("depth", &Bevel::depth),
                              field("size", &Bevel::size),
                              field("soften", &Bevel::soften),
                              field("angle", &Bevel::angle),
                              field("up", &Bevel::up),
                              field("highlight", &Bevel::highlight),
                              field("highlightOpacity", &Bevel::highlightOpacity),
                              field("highlightBlend", &Bevel::highlightBlend),
                              field("shadow", &Bevel::shadow),
                              field("shadowOpacity", &Bevel::shadowOpacity),
                              field("shadowBlend", &Bevel::shadowBlend)};
        }
        friend bool operator==(const Bevel& a, const Bevel& b) { return recordsEqual(a, b); }
    };

    // A colour overlay.
    struct Overlay {
        RGBA color;
        double opacity = 0;
        FXBlend blend;

        static constexpr auto fields() {
            return std::tuple{field("color", &Overlay::color), field("opacity", &Overlay::opacity),
                              field("blend", &Overlay::blend)};
        }
        friend bool operator==(const Overlay& a, const Overlay& b) { return recordsEqual(a, b); }
    };

    // One colour of a gradient, placed by a fraction of its length, so it keeps its place when the
    // effects are scaled.
    struct Stop {
        double location = 0; // 0 to 1 along the gradient
        RGBA color;

        static constexpr auto fields() {
            return std::tuple{field("location", &Stop::location), field("color", &Stop::color)};
        }
        friend bool operator==(const Stop& a, const Stop& b) { return recordsEqual(a, b); }
    };

    // A gradient overlay.
    struct GradientFill {
        // Starts empty. Nothing in this record sorts the stops or asks for a minimum number, so
        // order and count are up to whoever fills the list.
        std::vector<Stop> stops;
        double opacity = 0;
        FXBlend blend;
        double angle = 0;
        GradientStyle style;
        bool reverse = false;
        // Relative, with 1 as the neutral value. It is not a length, so scaled() does not multiply
        // it.
        double scale = 1;

        static constexpr auto fields() {
            return std::tuple{field("stops", &GradientFill::stops), field("opacity", &GradientFill::opacity),
                              field("blend", &GradientFill::blend), field("angle", &GradientFill::angle),
                              field("style", &GradientFill::style), field("reverse", &GradientFill::reverse),
                              field("scale", &GradientFill::scale)};
        }
        friend bool operator==(const GradientFill& a, const GradientFill& b) { return recordsEqual(a, b); }
    };

    struct Stroke {
        RGBA color;
        double opacity = 0;
        FXBlend blend;
        // Unless position is inside, reach() counts all of it: a stroke of 5 as the only effect
        // gives 5 + 2 = 7.
        double size = 0;
        StrokePosition position;

        static constexpr auto fields() {
            return std::tuple{field("color", &Stroke::color), field("opacity", &Stroke::opacity),
                              field("blend", &Stroke::blend), field("size", &Stroke::size),
                              field("position", &Stroke::position)};
        }
        friend bool operator==(const Stroke& a, const Stroke& b) { return recordsEqual(a, b); }
    };

    // Master switch: when false the owner is drawn without effects, which stay stored.
    bool on = true;
    // An empty optional is the only sign that an effect is absent. One that is present with zero
    // opacity still makes isEmpty() false and still appears in names().
    std::optional<Shadow> dropShadow;
    std::optional<Shadow> innerShadow;
    std::optional<Glow> outerGlow;
    std::optional<Glow> innerGlow;
    std::optional<Bevel> bevel;
    std::optional<Overlay> colorOverlay;
    std::optional<GradientFill> gradientOverlay;
    std::optional<Stroke> stroke;

    // True when all eight effects are absent (on is not consulted).
    bool isEmpty() const;
    // "Drop Shadow", "Inner Shadow", "Outer Glow", "Inner Glow", "Bevel", "Colour Overlay",
    // "Gradient Overlay", "Stroke": the effects present, in that order.
    std::vector<std::string> names() const;
    // How far the effects can reach beyond the owner's frame, in design units.
    double reach() const;
    // A copy with every length multiplied by k.
    LayerEffects scaled(double k) const;

    // Lists the switch and all eight effects. A further effect needs an entry here, a test in
    // isEmpty() and a line in names(), plus a step in reach() if it extends outwards and one in
    // scaled() if it holds lengths.
    static constexpr auto fields() {
        return std::tuple{field("on", &LayerEffects::on),
                          field("dropShadow", &LayerEffects::dropShadow),
                          field("innerShadow", &LayerEffects::innerShadow),
                          field("outerGlow", &LayerEffects::outerGlow),
                          field("innerGlow", &LayerEffects::innerGlow),
                          field("bevel", &LayerEffects::bevel),
                          field("colorOverlay", &LayerEffects::colorOverlay),
                          field("gradientOverlay", &LayerEffects::gradientOverlay),
                          field("stroke", &LayerEffects::stroke)};
    }
    friend bool operator==(const LayerEffects& a, const LayerEffects& b) { return recordsEqual(a, b); }
};

} // namespace tamber
