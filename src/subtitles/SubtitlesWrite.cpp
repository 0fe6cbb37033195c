#include "subtitles/Subtitles.h"

#include "model/AtomicWrite.h"

#include <string_view>

namespace tamber::Subtitles {

void writeStream(const Bytes& stream, const std::filesystem::path& file) {
    // Through a temporary file, so a failed write never leaves a partial stream in place.
    try {
        writeAtomically(file, std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()));
    } catch (const WriteError&) {
        throw FileError("The subtitle stream " + file.filename().string() + " could not be written.");
    }
}

} // namespace tamber::Subtitles
