/*
 * Turns a raw effects descriptor into LayerEffects. Control starts in layerEffectsFromPSD, which
 * checks the master switch, works out the length factor k, lets `effect` pick one descriptor per
 * kind of effect and passes it to the matching builder. The builders read keys through small typed
 * helpers that answer a missing or wrongly typed value with nothing, so the default beside the key
 * applies. Percentages become fractions, lengths are multiplied by k, and angles stay in degrees.
 * Colours and gradients go through colorFromPSD and stopsFromPSD, which can also be called on
 * their own.
 */
#include "photoshop/PSDEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace tamber {

namespace {

// NaN and infinity count as missing, so callers fall back to a default and neither reaches the
// arithmetic.
std::optional<double> numberOf(const PSDValue* value) {
    if (!value || value->kind != PSDValue::Kind::number || !std::isfinite(value->number)) return std::nullopt;
    return value->number;
}

std::optional<double> number(const PSDValue& descriptor, std::string_view key) { return numberOf(descriptor[key]); }

// Percent to fraction: 75 gives 0.75. The fallback is already a fraction and is returned
// undivided; nothing is clamped, so 150 gives 1.5.
double fraction(const PSDValue& descriptor, std::string_view key, double fallback) {
    auto n = number(descriptor, key);
    return n ? *n / 100 : fallback;
}

// The result is a view into `text`, so the string behind it must outlive it. Text made up wholly
// of the given characters comes back empty.
std::string_view trimmed(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

std::optional<std::string> enumerated(const PSDValue& descriptor, std::string_view key) {
    const PSDValue* value = descriptor[key];
    if (!value || value->kind != PSDValue::Kind::enumerated) return std::nullopt;
    return value->string;
}

// The fallback covers a missing mode alone. One that is present but not in the table comes out as
// normal, even where the fallback is multiply or screen.
FXBlend blend(const PSDValue& descriptor, std::string_view key, FXBlend fallback) {
    auto mode = enumerated(descriptor, key);
    return mode ? fxBlendFromPSD(*mode) : fallback;
}

bool isFalse(const PSDValue* value) { return value && value->kind == PSDValue::Kind::boolean && !value->flag; }

// The first candidate not switched off: the multi key's elements in order, then the single key.
std::optional<PSDValue> effect(const PSDDict& psd, const std::string& single, const std::string& multi) {
    // These pointers into `psd` hold because the dictionary is not changed here; the winner is
    // copied on return.
    std::vector<const PSDValue*> candidates;
    if (auto found = psd.find(multi); found != psd.end() && found->second.kind == PSDValue::Kind::list)
        for (const PSDValue& element : found->second.list) candidates.push_back(&element);
    if (auto found = psd.find(single); found != psd.end()) candidates.push_back(&found->second);
    for (const PSDValue* candidate : candidates) {
        // An object without "enab" counts as on. When the multi list holds nothing but
        // switched-off objects, the single key still gets its turn.
        if (candidate->kind == PSDValue::Kind::object && isFalse((*candidate)["enab"])) continue;
        return *candidate;
    }
    return std::nullopt;
}

// The effect's own angle wins when "uglg" is an explicit false and "lagl" is a number; otherwise
// the document's angle is used.
double lightAngle(const PSDValue& descriptor, double globalAngle) {
    auto local = number(descriptor, "lagl");
    if (isFalse(descriptor["uglg"]) && local) return *local;
    return globalAngle;
}

// Serves drop and inner shadows alike. Distance and size are lengths and take k; spread is a
// percentage and does not.
LayerEffects::Shadow shadow(const PSDValue& d, double k, double globalAngle) {
    LayerEffects::Shadow s;
    s.color = colorFromPSD(d["Clr "]).value_or(RGBA{0, 0, 0, 1});
    s.opacity = fraction(d, "Opct", 0.75);
    s.blend = blend(d, "Md  ", FXBlend::multiply);
    s.angle = lightAngle(d, globalAngle);
    s.distance = number(d, "Dstn").value_or(5) * k;
    s.spread = fraction(d, "Ckmt", 0);
    s.size = number(d, "blur").value_or(5) * k;
    return s;
}

// A colour from "Clr ", else from the first stop of the gradient "Grad" (its alpha included).
std::optional<RGBA> colorOrFirstStop(const PSDValue& d) {
    if (auto color = colorFromPSD(d["Clr "])) return color;
    // stopsFromPSD sorts by location, so the front stop is the one nearest the gradient's start,
    // whatever the order in the file.
    auto stops = stopsFromPSD(d["Grad"]);
    if (stops && !stops->empty()) return stops->front().color;
    return std::nullopt;
}

LayerEffects::Glow glow(const PSDValue& d, double k, bool inner) {
    LayerEffects::Glow g;
    g.color = colorOrFirstStop(d).value_or(RGBA{1, 1, 1, 1});
    g.opacity = fraction(d, "Opct", 0.75);
    g.blend = blend(d, "Md  ", FXBlend::screen);
    g.spread = fraction(d, "Ckmt", 0);
    g.size = number(d, "blur").value_or(5) * k;
    // A missing "glwS" compares unequal and leaves this false, as does an outer glow.
    g.fromCentre = inner && enumerated(d, "glwS") == "SrcC";
    return g;
}

LayerEffects::Bevel bevel(const PSDValue& d, double k, double globalAngle) {
    LayerEffects::Bevel b;
    const std::string style = enumerated(d, "bvlS").value_or("");
    b.style = style == "OtrB"           ? LayerEffects::BevelStyle::outer
              : style == "Embs"         ? LayerEffects::BevelStyle::emboss
              : style == "PlEb"         ? LayerEffects::BevelStyle::pillow
              : style == "strokeEmboss" ? LayerEffects::BevelStyle::stroke
                                        : LayerEffects::BevelStyle::inner;
    b.depth = fraction(d, "srgR", 1);
    b.size = number(d, "blur").value_or(5) * k;
    b.soften = number(d, "Sftn").value_or(0) * k;
    b.angle = lightAngle(d, globalAngle);
    auto direction = enumerated(d, "bvlD");
    // The code may be padded to four characters, as in "Out ", hence the trim. Other values, and a
    // missing direction, mean up.
    b.up = !(direction && trimmed(*direction, " ") == "Out");
    b.highlight = colorFromPSD(d["hglC"]).value_or(RGBA{1, 1, 1, 1});
    b.highlightOpacity = fraction(d, "hglO", 0.75);
    b.highlightBlend = blend(d, "hglM", FXBlend::screen);
    b.shadow = colorFromPSD(d["sdwC"]).value_or(RGBA{0, 0, 0, 1});
    b.shadowOpacity = fraction(d, "sdwO", 0.75);
    b.shadowBlend = blend(d, "sdwM", FXBlend::multiply);
    return b;
}

LayerEffects::Overlay overlay(const PSDValue& d) {
    LayerEffects::Overlay o;
    o.color = colorFromPSD(d["Clr "]).value_or(RGBA{1, 1, 1, 1});
    o.opacity = fraction(d, "Opct", 1);
    o.blend = blend(d, "Md  ", FXBlend::normal);
    return o;
}

// Without colour stops the result is none, so the overlay stays unset rather than taking a default
// colour.
std::optional<LayerEffects::GradientFill> gradient(const PSDValue& d) {
    auto stops = stopsFromPSD(d["Grad"]);
    if (!stops) return std::nullopt;
    LayerEffects::GradientFill g;
    g.stops = std::move(*stops);
    g.opacity = fraction(d, "Opct", 1);
    g.blend = blend(d, "Md  ", FXBlend::normal);
    g.angle = number(d, "Angl").value_or(90);
    // `kind` is a view into `type`, so `type` has to be a named local: trimming a temporary would
    // leave the view dangling.
    const std::string type = enumerated(d, "Type").value_or("");
    const std::string_view kind = trimmed(type, " ");
    g.style = kind == "Rdl"    ? LayerEffects::GradientStyle::radial
              : kind == "Rflc" ? LayerEffects::GradientStyle::reflected
                               : LayerEffects::GradientStyle::linear;
    const PSDValue* reverse = d["Rvrs"];
    g.reverse = reverse && reverse->kind == PSDValue::Kind::boolean && reverse->flag;
    g.scale = fraction(d, "Scl ", 1);
    return g;
}

LayerEffects::Stroke stroke(const PSDValue& d, double k) {
    LayerEffects::Stroke s;
    // A stroke filled with a gradient is reduced to one colour, that of its first stop.
    s.color = colorOrFirstStop(d).value_or(RGBA{0, 0, 0, 1});
    s.opacity = fraction(d, "Opct", 1);
    s.blend = blend(d, "Md  ", FXBlend::normal);
    s.size = number(d, "Sz  ").value_or(3) * k;
    const std::string position = enumerated(d, "Styl").value_or("");
    s.position = position == "InsF"   ? LayerEffects::StrokePosition::inside
                 : position == "CtrF" ? LayerEffects::StrokePosition::centre
                                      : LayerEffects::StrokePosition::outside;
    return s;
}

// One gradient stop. Colour stops hold RGB and 1; transparency stops repeat their opacity in the
// four places, so `at` can interpolate both kinds alike.
struct Channel {
    double location = 0;
    std::array<double, 4> value{};
};

// The stops' value at x, each component interpolated on its own.
std::array<double, 4> at(std::vector<Channel> stops, double x) {
    // `stops` must not be empty, as front() is read next. It is taken by value so that sorting
    // leaves the caller's list alone.
    std::stable_sort(stops.begin(), stops.end(), [](const Channel& a, const Channel& b) { return a.location < b.location; });
    if (x <= stops.front().location) return stops.front().value;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const Channel& b = stops[i];
        if (b.location < x) continue;
        const Channel& a = stops[i - 1];
        // The checks above leave a.location < x <= b.location. With stops at 0 and 0.5, x = 0.125
        // gives t = 0.25, a quarter of the way from a to b.
        const double t = b.location > a.location ? (x - a.location) / (b.location - a.location) : 0;
        std::array<double, 4> value{};
        for (std::size_t c = 0; c < 4; ++c) value[c] = a.value[c] + (b.value[c] - a.value[c]) * t;
        return value;
    }
    return stops.back().value;
}

} // namespace

// The forms are tried in turn, and one counts only with its full set of components: red and green
// without blue fall through to the next form.
std::optional<RGBA> colorFromPSD(const PSDValue* value) {
    if (!value || value->kind != PSDValue::Kind::object) return std::nullopt;
    const PSDValue& c = *value;
    auto r = number(c, "Rd  "), g = number(c, "Grn "), b = number(c, "Bl  ");
    if (r && g && b) return RGBA{*r / 255, *g / 255, *b / 255, 1};
    r = number(c, "redFloat"), g = number(c, "greenFloat"), b = number(c, "blueFloat");
    if (r && g && b) return RGBA{*r, *g, *b, 1};
    // The value is ink, not light, so it is inverted: 25 per cent ink gives 0.75 in the three
    // channels.
    if (auto grey = number(c, "Gry ")) {
        const double v = 1 - *grey / 100;
        return RGBA{v, v, v, 1};
    }
    auto hue = number(c, "H   "), saturation = number(c, "Strt"), brightness = number(c, "Brgh");
    // The bound on the hue keeps the later cast to long long in range.
    if (!hue || !saturation || !brightness || !(std::abs(*hue) < 1'000'000)) return std::nullopt;
    // The hue circle is cut into six sectors: i is the sector, f the position within it. Hue 30 at
    // full saturation and brightness gives h6 = 0.5, i = 0, f = 0.5 and t = 0.5, hence orange (1,
    // 0.5, 0). Hue 360 gives i = 6, which the remainder brings back to sector 0.
    const double h6 = *hue / 360 * 6;
    const double i = std::floor(h6);
    const double f = h6 - i;
    const double s = *saturation / 100;
    const double v = *brightness / 100;
    const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<long long>(i) % 6) {
    case 0: return RGBA{v, t, p, 1};
    case 1: return RGBA{q, v, p, 1};
    case 2: return RGBA{p, v, t, 1};
    case 3: return RGBA{p, q, v, 1};
    case 4: return RGBA{t, p, v, 1};
    default: return RGBA{v, p, q, 1};
    }
}

// Colour and transparency stops have independent locations, so both lists are sampled at the union
// of the two. Red at 0 and blue at 4096, with opacity 100 at 0 and 50 at 2048, give stops at 0,
// 0.5 and 1: the middle one is (0.5, 0, 0.5) with alpha 0.5, and the last keeps alpha 0.5 because
// it lies past the last transparency stop.
std::optional<std::vector<LayerEffects::Stop>> stopsFromPSD(const PSDValue* gradient) {
    if (!gradient) return std::nullopt;
    std::vector<Channel> colours;
    if (const PSDValue* list = (*gradient)["Clrs"]; list && list->kind == PSDValue::Kind::list) {
        for (const PSDValue& element : list->list) {
            auto color = element.kind == PSDValue::Kind::object ? colorFromPSD(element["Clr "]) : std::nullopt;
            if (!color) continue;
            // Locations are counted in 4096ths: 1024 becomes 0.25.
            colours.push_back({number(element, "Lctn").value_or(0) / 4096, {color->r, color->g, color->b, 1}});
        }
    }
    std::vector<Channel> alphas;
    if (const PSDValue* list = (*gradient)["Trns"]; list && list->kind == PSDValue::Kind::list) {
        for (const PSDValue& element : list->list) {
            const double location = number(element, "Lctn").value_or(0) / 4096;
            const double opacity = fraction(element, "Opct", 1);
            alphas.push_back({location, {opacity, opacity, opacity, opacity}});
        }
    }
    // Checked before sampling, since `at` cannot take an empty list; a returned vector therefore
    // has at least one stop.
    if (colours.empty()) return std::nullopt;
    // The set sorts the locations and drops repeats, so the stops come out in rising order, one
    // per location.
    std::set<double> locations;
    for (const Channel& c : colours) locations.insert(c.location);
    for (const Channel& a : alphas) locations.insert(a.location);
    std::vector<LayerEffects::Stop> stops;
    for (double x : locations) {
        const auto colour = at(colours, x);
        const double alpha = alphas.empty() ? 1 : at(alphas, x)[3];
        stops.push_back({x, RGBA{colour[0], colour[1], colour[2], alpha}});
    }
    return stops;
}

FXBlend fxBlendFromPSD(std::string_view key) {
    // Keys are stored without padding and compared after trimming, so "Clr " finds "Clr"; an entry
    // added here with trailing spaces would not be found. Several keys share one result, as
    // linearBurn does with multiply.
    static const std::map<std::string_view, FXBlend> table{
        {"Mltp", FXBlend::multiply},    {"linearBurn", FXBlend::multiply},   {"darkerColor", FXBlend::multiply},
        {"Scrn", FXBlend::screen},      {"lighterColor", FXBlend::screen},   {"Ovrl", FXBlend::overlay},
        {"SftL", FXBlend::softLight},   {"HrdL", FXBlend::hardLight},        {"vividLight", FXBlend::hardLight},
        {"linearLight", FXBlend::hardLight}, {"pinLight", FXBlend::hardLight}, {"hardMix", FXBlend::hardLight},
        {"CDdg", FXBlend::colorDodge},  {"CBrn", FXBlend::colorBurn},        {"linearDodge", FXBlend::linearDodge},
        {"Drkn", FXBlend::darken},      {"Lghn", FXBlend::lighten},          {"Dfrn", FXBlend::difference},
        {"Sbtr", FXBlend::difference},  {"divide", FXBlend::difference},     {"Xclu", FXBlend::exclusion},
        {"H", FXBlend::hue},            {"Strt", FXBlend::saturation},       {"Clr", FXBlend::color},
        {"Lmns", FXBlend::luminosity}};
    auto found = table.find(trimmed(key, " \t"));
    return found == table.end() ? FXBlend::normal : found->second;
}

std::optional<LayerEffects> layerEffectsFromPSD(const PSDDict& psd, double scale, double globalAngle) {
    // A missing switch counts as on.
    if (auto master = psd.find("masterFXSwitch"); master != psd.end() && isFalse(&master->second)) return std::nullopt;
    auto percent = psd.find("Scl ");
    // The descriptor's own scale is a percentage, 100 when absent or not a number. With `scale`
    // 0.5 and "Scl " 50, k is 0.25, so a distance of 8 becomes 2.
    const double k = scale * (percent == psd.end() ? 100 : numberOf(&percent->second).value_or(100)) / 100;
    LayerEffects fx;
    fx.on = true;
    if (auto d = effect(psd, "DrSh", "dropShadowMulti")) fx.dropShadow = shadow(*d, k, globalAngle);
    if (auto d = effect(psd, "IrSh", "innerShadowMulti")) fx.innerShadow = shadow(*d, k, globalAngle);
    if (auto d = effect(psd, "OrGl", "outerGlowMulti")) fx.outerGlow = glow(*d, k, false);
    if (auto d = effect(psd, "IrGl", "innerGlowMulti")) fx.innerGlow = glow(*d, k, true);
    if (auto d = effect(psd, "ebbl", "bevelEmbossMulti")) fx.bevel = bevel(*d, k, globalAngle);
    // The two overlays get no k: they hold no lengths, and a gradient's scale is a proportion.
    if (auto d = effect(psd, "SoFi", "solidFillMulti")) fx.colorOverlay = overlay(*d);
    if (auto d = effect(psd, "GrFl", "gradientFillMulti")) fx.gradientOverlay = gradient(*d);
    if (auto d = effect(psd, "FrFX", "frameFXMulti")) fx.stroke = stroke(*d, k);
    if (fx.isEmpty()) return std::nullopt;
    return fx;
}

} // namespace tamber
