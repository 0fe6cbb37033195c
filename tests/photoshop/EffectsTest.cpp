/*
 * Hand-built PSD descriptor values go through the colour, gradient, blend-key and layer-effect
 * converters, and the results are compared with exact or near-exact expectations. Small builders
 * such as num, obj and gradient stand in for a parsed file, so no document bytes are needed. The
 * later tests put effect objects into a PSDDict and call layerEffectsFromPSD, which in turn
 * depends on the colour, stop and blend rules checked first. An absent result is as much a part of
 * the contract as a value: disabled or unusable effects must give no style at all.
 */
#include <gtest/gtest.h>

#include "photoshop/PSDEffects.h"

namespace tamber {
namespace {

using V = PSDValue;

V num(double n) { return V::makeNumber(n); }
V obj(std::map<std::string, PSDValue> members) { return V::makeObject(std::move(members)); }
V enm(const std::string& id) { return V::makeEnumerated(id); }
// Keys are four characters padded with spaces, so "Rd  " needs both blanks to be found.
V rgb(double r, double g, double b) { return obj({{"Rd  ", num(r)}, {"Grn ", num(g)}, {"Bl  ", num(b)}}); }

// The name goes into each message because several cases share these four lines, and a bare number
// would not tell which one failed.
void expectColour(const RGBA& got, const RGBA& want, const char* name) {
    EXPECT_NEAR(got.r, want.r, 1e-9) << name;
    EXPECT_NEAR(got.g, want.g, 1e-9) << name;
    EXPECT_NEAR(got.b, want.b, 1e-9) << name;
    EXPECT_NEAR(got.a, want.a, 1e-9) << name;
}

TEST(PSDEffects, Colours) {
    struct Case {
        const char* name;
        V value;
        std::optional<RGBA> colour;
    };
    // Components are scaled to 0..1: 51 of 255 gives 0.2, and 25 percent grey ink gives 1 - 0.25 =
    // 0.75, since more ink is darker. A hue of -60 wraps to 300, which is magenta, but a hue of
    // 2,000,000 or a NaN component must give no colour instead of a wrapped or clamped one.
    const std::vector<Case> cases{
        {"not an object", num(3), std::nullopt},
        {"RGB", rgb(255, 0, 51), RGBA{1, 0, 0.2, 1}},
        {"float RGB", obj({{"redFloat", num(0.5)}, {"greenFloat", num(0.25)}, {"blueFloat", num(1)}}), RGBA{0.5, 0.25, 1, 1}},
        {"grey ink", obj({{"Gry ", num(25)}}), RGBA{0.75, 0.75, 0.75, 1}},
        {"HSB green", obj({{"H   ", num(120)}, {"Strt", num(100)}, {"Brgh", num(100)}}), RGBA{0, 1, 0, 1}},
        {"HSB negative hue", obj({{"H   ", num(-60)}, {"Strt", num(100)}, {"Brgh", num(100)}}), RGBA{1, 0, 1, 1}},
        {"HSB hue too large", obj({{"H   ", num(2e6)}, {"Strt", num(100)}, {"Brgh", num(100)}}), std::nullopt},
        {"non-finite red", obj({{"Rd  ", num(NAN)}, {"Grn ", num(0)}, {"Bl  ", num(0)}}), std::nullopt},
    };
    for (const auto& c : cases) {
        auto colour = colorFromPSD(&c.value);
        // Stopping here on a mismatch keeps the next line from reading an expected colour that is
        // not there.
        ASSERT_EQ(colour.has_value(), c.colour.has_value()) << c.name;
        if (colour) expectColour(*colour, *c.colour, c.name);
    }
}

V gradient(std::vector<PSDValue> colours, std::vector<PSDValue> alphas) {
    return obj({{"Clrs", V::makeList(std::move(colours))}, {"Trns", V::makeList(std::move(alphas))}});
}

TEST(PSDEffects, GradientStopsMergeColourAndTransparency) {
    // Locations run from 0 to 4096, so 2048 becomes 0.5. The colour list has no stop there and the
    // transparency list has no others, so each side has to be filled in from its neighbours.
    const V g = gradient({obj({{"Clr ", rgb(0, 0, 0)}, {"Lctn", num(0)}}), obj({{"Clr ", rgb(255, 255, 255)}, {"Lctn", num(4096)}})},
                         {obj({{"Lctn", num(2048)}, {"Opct", num(50)}})});
    auto stops = stopsFromPSD(&g);
    ASSERT_TRUE(stops);
    ASSERT_EQ(stops->size(), 3u);
    EXPECT_EQ((*stops)[0].location, 0);
    EXPECT_EQ((*stops)[1].location, 0.5);
    EXPECT_EQ((*stops)[2].location, 1);
    // Halfway between black and white is 0.5 grey. The lone 50 percent opacity stop also holds
    // past its own place, which is why the end stop has alpha 0.5 too.
    expectColour((*stops)[1].color, RGBA{0.5, 0.5, 0.5, 0.5}, "middle");
    expectColour((*stops)[2].color, RGBA{1, 1, 1, 0.5}, "end");
    const V noColours = gradient({}, {});
    EXPECT_FALSE(stopsFromPSD(&noColours));
    EXPECT_FALSE(stopsFromPSD(nullptr));
}

TEST(PSDEffects, BlendKeys) {
    // Four-letter and long keys are both accepted, and surrounding blanks or tabs do not matter.
    // Modes without a counterpart fall to a near one, as hardMix does to hardLight, or to normal,
    // as Dslv does.
    const std::vector<std::pair<std::string, FXBlend>> cases{
        {"Mltp", FXBlend::multiply}, {"linearBurn", FXBlend::multiply}, {"Scrn", FXBlend::screen},
        {"H   ", FXBlend::hue},      {" Clr\t", FXBlend::color},        {"hardMix", FXBlend::hardLight},
        {"divide", FXBlend::difference}, {"Lmns", FXBlend::luminosity}, {"norm", FXBlend::normal},
        {"Dslv", FXBlend::normal}};
    for (const auto& [key, mode] : cases) EXPECT_EQ(fxBlendFromPSD(key), mode) << key;
}

V shadowOf(std::map<std::string, PSDValue> fields) { return obj(std::move(fields)); }

TEST(PSDEffects, MasterSwitchAndChoosingTheEffect) {
    PSDDict off{{"masterFXSwitch", V::makeBool(false)}, {"DrSh", shadowOf({{"Dstn", num(9)}})}};
    EXPECT_FALSE(layerEffectsFromPSD(off, 1, 120));

    // The first entry of the list is disabled, so the second is taken and its distance 2 beats the
    // 3 of the single "DrSh" object.
    PSDDict multi{{"dropShadowMulti", V::makeList({shadowOf({{"enab", V::makeBool(false)}, {"Dstn", num(1)}}),
                                                   shadowOf({{"Dstn", num(2)}})})},
                  {"DrSh", shadowOf({{"Dstn", num(3)}})}};
    EXPECT_EQ(layerEffectsFromPSD(multi, 1, 120)->dropShadow->distance, 2);
    // With no enabled entry left in the list, the single object is used after all.
    multi["dropShadowMulti"] = V::makeList({shadowOf({{"enab", V::makeBool(false)}, {"Dstn", num(1)}})});
    EXPECT_EQ(layerEffectsFromPSD(multi, 1, 120)->dropShadow->distance, 3);

    PSDDict none{{"DrSh", shadowOf({{"enab", V::makeBool(false)}})}};
    EXPECT_FALSE(layerEffectsFromPSD(none, 1, 120));
}

TEST(PSDEffects, ShadowDefaultsScaleAndAngle) {
    // The shadow names no distance, size, opacity, colour or mode, so the values below are the
    // defaults as they come out under "Scl " 50 and a second argument of 2. With "uglg" true the
    // third argument, 120, replaces the shadow's own 30.
    PSDDict psd{{"Scl ", num(50)}, {"DrSh", shadowOf({{"uglg", V::makeBool(true)}, {"lagl", num(30)}})}};
    auto fx = layerEffectsFromPSD(psd, 2, 120);
    ASSERT_TRUE(fx && fx->dropShadow);
    EXPECT_TRUE(fx->on);
    EXPECT_EQ(fx->dropShadow->distance, 5);
    EXPECT_EQ(fx->dropShadow->size, 5);
    EXPECT_EQ(fx->dropShadow->angle, 120);
    EXPECT_EQ(fx->dropShadow->opacity, 0.75);
    EXPECT_EQ(fx->dropShadow->blend, FXBlend::multiply);
    expectColour(fx->dropShadow->color, RGBA{0, 0, 0, 1}, "shadow");
    psd["DrSh"] = shadowOf({{"uglg", V::makeBool(false)}, {"lagl", num(30)}, {"Md  ", enm("H   ")}});
    fx = layerEffectsFromPSD(psd, 2, 120);
    EXPECT_EQ(fx->dropShadow->angle, 30);
    EXPECT_EQ(fx->dropShadow->blend, FXBlend::hue);
    // An unknown mode becomes normal, unlike a missing one, which gave multiply above.
    psd["DrSh"] = shadowOf({{"Md  ", enm("Nope")}});
    EXPECT_EQ(layerEffectsFromPSD(psd, 2, 120)->dropShadow->blend, FXBlend::normal);
}

TEST(PSDEffects, GlowStrokeBevelAndGradient) {
    // Both lists have one stop at location 0, so they merge into a single red stop with alpha 0.5.
    const V redToHalf = gradient({obj({{"Clr ", rgb(255, 0, 0)}, {"Lctn", num(0)}})}, {obj({{"Lctn", num(0)}, {"Opct", num(50)}})});
    PSDDict psd{{"OrGl", obj({{"Grad", redToHalf}})},
                {"IrGl", obj({{"glwS", enm("SrcC")}})},
                {"FrFX", obj({{"Styl", enm("CtrF")}})},
                {"ebbl", obj({{"bvlS", enm("Xyz")}, {"bvlD", enm("Out ")}})},
                {"GrFl", obj({{"Grad", redToHalf}, {"Type", enm("Rdl ")}})}};
    auto fx = layerEffectsFromPSD(psd, 1, 120);
    ASSERT_TRUE(fx);
    // A glow given as a gradient takes one colour from it, opacity included, while the inner glow
    // without any colour falls back to opaque white.
    expectColour(fx->outerGlow->color, RGBA{1, 0, 0, 0.5}, "glow");
    EXPECT_FALSE(fx->outerGlow->fromCentre);
    EXPECT_TRUE(fx->innerGlow->fromCentre);
    expectColour(fx->innerGlow->color, RGBA{1, 1, 1, 1}, "inner glow");
    EXPECT_EQ(fx->stroke->size, 3);
    EXPECT_EQ(fx->stroke->position, LayerEffects::StrokePosition::centre);
    // The unknown style "Xyz" falls back to inner, and the bevel is kept.
    EXPECT_EQ(fx->bevel->style, LayerEffects::BevelStyle::inner);
    EXPECT_FALSE(fx->bevel->up);
    EXPECT_EQ(fx->gradientOverlay->style, LayerEffects::GradientStyle::radial);
    EXPECT_EQ(fx->gradientOverlay->angle, 90);
    psd["ebbl"] = obj({{"bvlS", enm("Embs")}});
    EXPECT_EQ(layerEffectsFromPSD(psd, 1, 120)->bevel->style, LayerEffects::BevelStyle::emboss);
}

TEST(PSDEffects, AGradientOverlayWithoutColourStopsGivesNoStyle) {
    PSDDict psd{{"GrFl", obj({{"Grad", gradient({}, {})}})}};
    // The overlay is the sole effect here, so dropping it leaves the whole result empty.
    EXPECT_FALSE(layerEffectsFromPSD(psd, 1, 120));
}

} // namespace
} // namespace tamber
