#pragma once
// The menu inspectors' rules, without a widget: the numbers a typed value becomes, what the
// type row and the preview's frame slider show, the fonts offered, the button section's choice,
// the layer list's rows and the landing of a dragged layer, and the texts built from names.
#include "model/Photoshop.h"
#include "model/Project.h"
#include "model/Selection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tamber::ui::DetailsLogic {

// ---- numbers
// A typed place or size: held within −L … L, L being 4 × the larger design side; a size at least 8.
double placeValue(double typed, Size design, bool isSize);
// A typed time-out: whole seconds (halves away from zero) within 0 … 254; 0 when not finite.
double timeoutValue(double typed);
// A typed background start: 0 when negative or not a number.
double backgroundStart(double typed);
// A typed background length: within 1 … 30; 1 when not a number.
double backgroundLength(double typed);
// The loop a motion menu plays, in whole seconds: the whole part of min(loopLength, 30); a
// stored length that is not finite reads as 30.
int loopSeconds(double loopLength);
// "Still menu" or "Motion menu (12 s loop)".
QString typeText(const DiscMenu& menu);
// A percentage: the share × 100, halves away from zero, then "%".
QString percentText(double share);

// The range of a preview window's Frame slider, in times of the source file: a video from its
// in point to its out point, a slideshow from 0 to its length, at least 1 s wide; 0 … 1 for a
// media item that is gone.
std::pair<double, double> frameRange(const Project& project, const UUID& media);

// ---- text
// The families offered, in this order, each kept when `present` says so.
QStringList fontCandidates();
QStringList fontsPresent(const std::function<bool(const std::string&)>& present);
// The Font choice's options: the current font first when the list lacks it.
QStringList fontChoices(const QStringList& fonts, const QString& current);
// The caption "Name under it" gives a preview window.
TextStyle defaultCaption(const Project& project, const MenuElement& element);

// ---- buttons
struct EditButton {
    UUID button;
};
struct ButtonProblem {
    QString text;
};
struct MakeButton {
    QString title;
    bool note = false;  // "Some of these are already in a button; they will move to the new one."
};
using ButtonSection = std::variant<EditButton, ButtonProblem, MakeButton>;
// What the Button section shows for the selected ids; `problem` is the controller's reason why
// they cannot form a button, if any.
ButtonSection buttonSection(const DiscMenu& menu, const std::vector<UUID>& ids,
                            const std::optional<std::string>& problem);

// ---- layers
struct LayerRow {
    const MenuElement* element = nullptr;  // an element of the menu, or
    std::optional<PhotoshopLayer> offLayer; // a placeable layer no element shows
    UUID id() const { return element ? element->id : offLayer->id; }
};
// The rows, lowest first; the menu and file must outlive them.
std::vector<LayerRow> layerRows(const DiscMenu& menu, const PhotoshopFile* file);
// The signed number of one-layer steps that takes the dragged element to the target's place, or
// none when it would cross or land on a locked layer.
std::optional<long long> landing(const DiscMenu& menu, const UUID& dragged, const UUID& target);
// Whether the drop line goes on the row's top edge.
bool dropAbove(const DiscMenu& menu, const std::optional<UUID>& dragged, const UUID& row);
// The selection after a click on an element row, Ctrl held or not.
Selection clicked(const Selection& now, const UUID& menu, const UUID& element, bool toggle);
// The drag payload for an element, and the element a payload names.
QString layerPayload(const UUID& element);
std::optional<UUID> payloadElement(const QString& text);

// ---- menus
// "Make the other 2 menus look like "Main Menu"?"
QString useEverywhereMessage(int others, const std::string& name);
// The chapter-menu videos after one box changed: the project's media ids, in project order,
// that are current with the clicked one added or taken away.
std::vector<UUID> chapterList(const Project& project, const std::vector<UUID>& current, const UUID& clicked, bool on);
// "Long Film has no chapters yet. …", "A, B have no chapters yet. …"
QString withoutChaptersNote(const std::vector<std::string>& names);

// ---- Photoshop
QString sizeText(const PhotoshopFile& file);
QString layersText(const PhotoshopFile& file);
// The tag of a layer row: "Background", "Drop area", "Hidden" or empty.
QString layerTag(const PhotoshopLayer& layer);
// The picture the preview shows: the composite, else a picture background; none otherwise.
std::optional<std::string> previewPicture(const PhotoshopFile& file);

} // namespace tamber::ui::DetailsLogic
