/*
 * Saves a menu's look as a folder of its own, lists the saved ones and deletes them. save() strips
 * the menu down, lets carry() copy the files it uses and rewrite their paths, then writes the JSON
 * and last the thumbnail. That order matters: the JSON must name the copies, and a folder without
 * readable JSON is passed over by all(). Listing goes the other way, from each folder through
 * readAll() and decode() to a sorted vector. Saving, listing and deleting find the place through
 * folder(), so setting root moves all three together.
 */
#include "editor/UserTemplates.h"

#include "editor/AppModel.h"
#include "model/AtomicWrite.h"
#include "model/Coding.h"
#include "model/NameOrder.h"
#include "model/PlainFile.h"
#include "model/WriteAll.h"
#include "model/MenuLook.h"
#include "render/MenuRenderer.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

namespace tamber::UserTemplates {

namespace fs = std::filesystem;

std::optional<fs::path> root;

namespace {

constexpr int thumbnailHeight = 180;

// The look of the menu as a template keeps it: what no button holds, without video previews.
DiscMenu savedMenu(const DiscMenu& source, const std::string& name) {
    DiscMenu saved;
    saved.name = name;
    takeLook(saved, source);
    // Reset after takeLook(), so that these values stand whatever it copied from the source.
    saved.timeout = 0;
    saved.timeoutTarget = PlayTarget::playAll();
    // Membership is worked out once over the whole source and then tested by id; the elements that
    // remain keep their order.
    const auto members = buttonMembers(source);
    std::vector<MenuElement> kept;
    for (const MenuElement& element : source.elements)
        if (!members.contains(element.id) && !element.kind.isPreview()) kept.push_back(element);
    saved.elements = std::move(kept);
    return saved;
}

std::string reason(int error) { return std::strerror(error); }

// Copies the bytes in the kernel where it can (as cp does), into a hidden part file that is
// renamed into place once whole: a copy cut short never passes for the file later. The copy
// keeps the source's modification time, so that it reads as the same file when met again.
void copyKeepingTime(const fs::path& from, const fs::path& to) {
    // Every failure below completes this start into one sentence, such as "bg.png" could not be
    // copied: No space left on device.
    const std::string shown = "\"" + from.filename().string() + "\" could not be copied: ";
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw std::runtime_error(shown + reason(errno) + ".");
    struct stat info {};
    if (::fstat(in, &info) != 0) {
        // Kept before close(), which may set errno itself.
        const int error = errno;
        ::close(in);
        throw std::runtime_error(shown + reason(error) + ".");
    }
    std::optional<AtomicFile> part;
    try {
        part.emplace(to, AtomicFile::Options{.temporaryName = "." + to.filename().string() + ".part", .mode = 0644,
                                             .flush = true, .create = true});
    } catch (const WriteError& e) {
        ::close(in);
        throw std::runtime_error(shown + reason(e.error()) + ".");
    }
    const int out = part->fd();
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    int error = 0;
    // Counts down from the size seen at the start; the loop ends at zero or at the first error, so
    // an empty file skips it and still gets its time and its name.
    off_t left = info.st_size;
    bool kernel = true;
    std::vector<char> buffer;
    while (left > 0 && !error) {
        ssize_t moved = -1;
        if (kernel) {
            // At most 1 GiB is asked for per call, so a file of 2.5 GiB takes three calls or more.
            // The null offsets make the call use and advance the descriptors' own positions.
            moved = ::copy_file_range(in, nullptr, out, nullptr, size_t(std::min<off_t>(left, 1 << 30)), 0);
            // These errors mean that the kernel cannot copy between these two files, not that the
            // copy is lost. As both positions stand where the last successful call left them, read
            // and write go on from there and left stays right.
            if (moved < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernel = false;
                continue;
            }
        } else {
            buffer.resize(1 << 20);
            moved = ::read(in, buffer.data(), buffer.size());
            if (moved > 0 && !writeAll(out, std::string_view(buffer.data(), size_t(moved)))) moved = -1;
        }
        // A call interrupted by a signal is simply made again; nothing was counted for it.
        if (moved < 0 && errno == EINTR) continue;
        if (moved < 0) error = errno ? errno : EIO;
        else if (moved == 0) error = EIO; // the file shrank while it was copied
        else left -= moved;
    }
    ::close(in);
    // The times come from the fstat() made before the copy. They are set after the last write,
    // which would otherwise move the modification time on, and before commit(), so the file never
    // appears under its final name with a wrong time.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    if (!error && ::futimens(out, times) != 0) error = errno;
    if (error) throw std::runtime_error(shown + reason(error) + ".");
    try {
        part->commit();
    } catch (const WriteError& e) {
        throw std::runtime_error(shown + reason(e.error()) + ".");
    }
}

// A check that fails counts as absent instead of throwing, so carry() leaves such a path as it is.
bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Compares the spelling only, without touching the disk: "a/./b" equals "a/b", but a symbolic link
// does not equal its target.
bool samePath(const fs::path& a, const fs::path& b) { return a.lexically_normal() == b.lexically_normal(); }

Json encodeDesign(Size design) { return Json::array({encodeReal(design.width), encodeReal(design.height)}); }

Size decodeDesign(const Json& j, const CodingPath& at) {
    if (!j.is_array()) failType(at, "an array");
    // Exactly width and height, in that order, as encodeDesign() writes them; a third number is
    // refused too.
    if (j.size() != 2) failKeyCount(at);
    return {decodeReal(j[0], at.item(0)), decodeReal(j[1], at.item(1))};
}

// Only a plain file: a pipe in the templates folder would wait for ever.
std::string readAll(const fs::path& file) {
    // 64 MiB. A larger file is refused like an unreadable one, and the throw makes all() skip that
    // folder.
    constexpr std::size_t largest = 64 * 1024 * 1024;
    PlainFile::Whole whole = PlainFile::read(file, largest);
    if (!whole.ok()) throw std::runtime_error("unreadable");
    return std::move(whole.bytes);
}

// Draws the menu as it looks, every shown element included, 180 pixels high.
void writeThumbnail(const DiscMenu& menu, const Project& project, const fs::path& file) {
    const Size design = project.designSize();
    // Written as a negated test so that a NaN size is turned away along with zero and negative
    // ones, before the division below.
    if (!(design.width > 0 && design.height > 0)) return;
    // The width follows the design's shape: 1920 × 1080 gives 180 × 1920 / 1080 = 320. A very
    // narrow design can round to 0, which the next line rejects.
    const int width = int(std::round(thumbnailHeight * design.width / design.height));
    if (width < 1) return;
    const MenuRenderer renderer(project);
    // Points into menu.elements, which must not change until drawing is done; the menu's order is
    // kept, so later elements are drawn over earlier ones.
    std::vector<const MenuElement*> shown;
    for (const MenuElement& element : menu.elements)
        if (!element.hidden) shown.push_back(&element);
    renderer.fetchFrames(&menu.background, shown, design);
    auto ctx = MenuRenderer::context(QSize(width, thumbnailHeight), design, false);
    renderer.drawBackground(menu, *ctx);
    for (const MenuElement* element : shown) renderer.draw(*element, *ctx);
    QImage picture = ctx->take();
    if (picture.isNull()) return;
    // Encoded in memory and written by the path's own bytes, which a QString may not keep.
    QByteArray png;
    QBuffer out(&png);
    if (!out.open(QIODevice::WriteOnly) || !QImageWriter(&out, "png").write(picture)) return;
    try {
        writeAtomically(file, std::string_view(png.constData(), size_t(png.size())));
    } catch (const WriteError&) {
        // The template is kept all the same; only its picture is missing.
    }
}

} // namespace

fs::path base() {
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) / "Tamber" /
           "Templates";
}

fs::path folder() { return root ? *root : base(); }

std::string encode(const UserTemplate& preset) {
    Json j = Json::object();
    j["id"] = preset.id.text();
    j["name"] = preset.name;
    j["design"] = encodeDesign(preset.design);
    j["menu"] = encodeValue(preset.menu);
    // The key is left out when there is no lettering; decode() takes a missing key and a null
    // alike as none.
    if (preset.buttonText) j["buttonText"] = encodeValue(*preset.buttonText);
    return j.dump();
}

UserTemplate decode(std::string_view bytes) {
    // The last argument turns parse exceptions off: bad input comes back as a discarded value and
    // is reported as DecodeError like the other faults.
    Json j = Json::parse(bytes, nullptr, false);
    const CodingPath top;
    if (j.is_discarded()) throw DecodeError("The template is not JSON.");
    if (!j.is_object()) failType(top, "an object");
    UserTemplate preset;
    // All required keys are checked before any is decoded, so the lookups below find each of them.
    for (const char* key : {"id", "name", "design", "menu"})
        if (!j.contains(key)) failMissing(top, key);
    decodeValue(j["id"], preset.id, top.child("id"));
    decodeValue(j["name"], preset.name, top.child("name"));
    preset.design = decodeDesign(j["design"], top.child("design"));
    decodeValue(j["menu"], preset.menu, top.child("menu"));
    if (j.contains("buttonText") && !j["buttonText"].is_null()) {
        preset.buttonText.emplace();
        decodeValue(j["buttonText"], *preset.buttonText, top.child("buttonText"));
    }
    return preset;
}

void carry(DiscMenu& menu, const fs::path& into) {
    std::error_code made;
    fs::create_directories(into, made);
    if (made) throw std::runtime_error("The folder \"" + into.filename().string() + "\" could not be made: " + made.message() + ".");
    // Maps each original path to its copy, so a picture used by several elements is handled once.
    // Only successes are entered.
    std::map<std::string, std::string> table;
    std::optional<std::string> failure;

    // Returns the path to store in the menu: the copy's, or the original when the file is absent
    // or its copy failed. A failure is only noted here, so that the remaining files are still
    // tried; a later one replaces the message of an earlier one.
    auto mapped = [&](const std::string& path) -> std::string {
        if (const auto known = table.find(path); known != table.end()) return known->second;
        if (!present(path)) return path;
        const fs::path source = path;
        const std::string stem = source.stem().string();
        const std::string extension = source.has_extension() ? source.extension().string().substr(1) : "";
        // With a different "bg.png" already in the folder, the search tries "bg 2.png", then "bg
        // 3.png", until a name is free or holds the same file. A source that already lies in the
        // folder matches itself and stays where it is.
        fs::path candidate = into / source.filename();
        // A file of the same name is reused only when it is the very same file (size, time and
        // bytes): two different pictures saved in the same second must not become one.
        for (int n = 2; present(candidate) && !samePath(candidate, source) && !AppModel::sameFile(candidate, source); ++n)
            candidate = into / (stem + " " + std::to_string(n) + "." + extension);
        // The search can end on a free name or on a file to reuse; only the free name needs a
        // copy.
        if (!samePath(candidate, source) && !present(candidate)) {
            try {
                copyKeepingTime(source, candidate);
            } catch (const std::exception& error) {
                failure = error.what();
                return path;
            }
        }
        table[path] = candidate.string();
        return candidate.string();
    };

    if (std::string* picture = menu.background.imagePath()) *picture = mapped(*picture);
    if (auto* video = menu.background.asVideo()) video->path = mapped(video->path);
    if (menu.music) menu.music = mapped(*menu.music);
    // Writable access to the elements is asked for only when there is an image to repoint.
    if (std::any_of(menu.elements.begin(), menu.elements.end(), [](const MenuElement& e) { return e.kind.isImage(); }))
        for (MenuElement& element : menu.elements.mut())
            if (std::string* picture = element.kind.imagePath()) *picture = mapped(*picture);
    // By now the paths copied successfully already point into the folder, so a caller that catches
    // this holds a partly changed menu. save() passes its own copy, which leaves the project's
    // menu untouched.
    if (failure) throw std::runtime_error(*failure);
}

UserTemplate save(const DiscMenu& menu, const std::string& name, const Project& project) {
    UserTemplate preset;
    preset.name = name;
    preset.design = project.designSize();
    preset.menu = savedMenu(menu, name);
    preset.buttonText = menu.buttonLettering();
    // The id is the random one a new UserTemplate gets, so saving twice under one name makes two
    // folders.
    const fs::path place = folder() / preset.id.text();
    carry(preset.menu, place);
    writeAtomically(place / "template.json", encode(preset));
    // Drawn from the full menu, buttons included, not from the reduced one kept in the template.
    writeThumbnail(menu, project, place / "thumbnail.png");
    return preset;
}

std::vector<UserTemplate> all() {
    std::vector<UserTemplate> found;
    std::error_code error;
    // A templates folder that does not exist yet sets error at once and gives an empty list; an
    // error midway ends the walk with what was found so far.
    for (fs::directory_iterator entry(folder(), error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        try {
            found.push_back(decode(readAll(entry->path() / "template.json")));
        } catch (const std::exception&) {
            // A folder without a readable template is no template.
        }
    }
    sortByName(found, [](const UserTemplate& preset) { return preset.name; });
    return found;
}

void deleteTemplate(const UserTemplate& preset) {
    const fs::path place = folder() / preset.id.text();
    // Removal for good is the fallback only, for when the move to the Trash reports failure.
    if (QFile::moveToTrash(QString::fromStdString(place.string()))) return;
    std::error_code error;
    fs::remove_all(place, error);
}

} // namespace tamber::UserTemplates
