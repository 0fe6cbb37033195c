/*
 * Works out what the file panels offer and what becomes of the chosen paths. The functions work on
 * strings and paths alone: they keep no state and never look at the disk.
 */
#include "ui/widgets/ImportPanelsLogic.h"

#include "model/NameOrder.h"

namespace tamber::ImportPanelsLogic {

namespace {

const QString pictures = QStringLiteral(
    "Pictures (*.png *.jpg *.jpeg *.heic *.heif *.tif *.tiff *.bmp *.gif *.webp *.psd *.psb "
    "*.PNG *.JPG *.JPEG *.HEIC *.TIF *.TIFF *.PSD)");
const QString videos = QStringLiteral(
    "Videos (*.mov *.mp4 *.m4v *.mkv *.avi *.mpg *.mpeg *.m2v *.m1v *.vob *.ts *.m2ts *.mts *.webm *.wmv *.dv "
    "*.flv *.3gp *.MOV *.MP4 *.M4V *.MKV *.AVI *.MPG *.MPEG *.TS *.M2TS *.MTS *.VOB)");
const QString sounds = QStringLiteral(
    "Sound (*.mp3 *.wav *.aif *.aiff *.aifc *.m4a *.aac *.flac *.ogg *.opus *.ac3 *.caf *.wma "
    "*.MP3 *.WAV *.AIF *.AIFF *.M4A *.FLAC)");
const QString everything = QStringLiteral("All Files (*)");

// Cuts the patterns out of a filter: all that follows the first bracket, less the last character.
// "Sound (*.mp3 *.wav)" gives "*.mp3 *.wav". The filter must therefore end with its closing
// bracket.
QString patternsOf(const QString& filter) {
    return filter.mid(filter.indexOf('(') + 1).chopped(1);
}

} // namespace

QStringList nameFilters(Kind kind) {
    switch (kind) {
    case Kind::picture: return {pictures, everything};
    case Kind::video: return {videos, everything};
    case Kind::audio: return {sounds, everything};
    case Kind::media:
        // The first filter joins both pattern lists, so videos and pictures can be chosen together
        // in one go.
        return {QStringLiteral("Videos and Pictures (") + patternsOf(videos) + ' ' + patternsOf(pictures) + ')', videos,
                pictures, everything};
    case Kind::project: return {QStringLiteral("Tamber Projects (*.tamber)")};
    }
    // Each Kind returns above; this is reached only by a value outside the enum.
    return {everything};
}

std::vector<std::filesystem::path> slideOrder(std::vector<std::filesystem::path> files) {
    sortByName(files, [](const std::filesystem::path& file) { return file.filename().string(); });
    return files;
}

std::string proposedName(const std::string& projectName) { return projectName + " copy"; }

std::filesystem::path startFolder(const std::filesystem::path& projectFile) {
    // The first step up gives the project's folder, the second the one around it:
    // "/films/Trip/Trip.tamber" gives "/films".
    return projectFile.parent_path().parent_path();
}

std::filesystem::path newProjectFolder(const std::filesystem::path& chosen) {
    std::filesystem::path folder = chosen;
    // Without an argument replace_extension() removes the extension, and just the last one:
    // "Trip.old.tamber" becomes "Trip.old".
    if (folder.extension() == ".tamber") folder.replace_extension();
    return folder;
}

} // namespace tamber::ImportPanelsLogic
