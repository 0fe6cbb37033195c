#include "model/ProjectFile.h"

#include "model/AtomicWrite.h"
#include "model/Coding.h"
#include "model/ProjectDefaults.h"
#include "model/Utf8.h"

namespace tamber {

namespace ProjectFile {

std::string encode(const Project& project) {
    // A file name that is not valid UTF-8 (a Latin-1 folder from an old disk) cannot be JSON
    // text: it is stored with replacement characters, and the next open finds the file again
    // by its place in the project's folder, as for a moved project.
    Project stored = project;
    stored.mapPaths([](const std::string& path) { return repairUtf8(path); });
    try {
        // nlohmann's default object map keeps keys sorted.
        return toJson(stored).dump(2) + "\n";
    } catch (const Json::type_error&) {
        throw WriteError("The project could not be saved because a name or path in it is not valid UTF-8 text.");
    }
}

void write(const Project& project, const std::filesystem::path& path) { writeAtomically(path, encode(project)); }

} // namespace ProjectFile

Project Project::load(std::string_view bytes) {
    // 1. Generic JSON first: bytes that are not JSON fail with the parser's error.
    Json json;
    try {
        json = Json::parse(bytes);
    } catch (const Json::parse_error& e) {
        throw DecodeError("The project file is not valid JSON (error at byte " + std::to_string(e.byte) + ").");
    } catch (const Json::out_of_range&) {
        // The parser's only range error: a number beyond what a real can hold.
        throw DecodeError("The project file is damaged: a number in it is too large.");
    }
    // 2. A file of an older version lacks keys added since: they are filled from the default
    //    tables first, so that the records are decoded once (a current file gains nothing, as
    //    no default record sets an optional field), and strictly.
    if (json.is_object()) json = ProjectDefaults::fill(std::move(json), ProjectDefaults::project());
    Project project = fromJson<Project>(json);
    // 3. Every loaded project is repaired the same way.
    project.repairDropZones();
    project.tidyLinks();
    return project;
}

void Project::repairDropZones() {
    if (!photoshop) return;
    Size design = designSize();
    double w = design.width, h = design.height;
    auto fits = [&](const Rect& f) {
        double area = f.absWidth() * f.absHeight();
        bool sized = w * h / 12 <= area && area <= 0.6 * w * h;
        bool inside = f.minX() >= -0.01 * w && f.maxX() <= 1.01 * w && f.minY() >= -0.01 * h && f.maxY() <= 1.01 * h;
        return sized && inside;
    };
    // Look first, so a project without bad zones keeps its shared storage.
    bool anyBad = false;
    for (const PhotoshopFile& file : *photoshop)
        for (const PhotoshopLayer& layer : file.layers)
            if (layer.dropZone == true && !fits(layer.frame)) anyBad = true;
    if (!anyBad) return;
    for (PhotoshopFile& file : photoshop->mut())
        for (PhotoshopLayer& layer : file.layers)
            if (layer.dropZone == true && !fits(layer.frame)) layer.dropZone = false;
}

} // namespace tamber
