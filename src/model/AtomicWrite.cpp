/*
 * Each call takes one AtomicFile from creation to commit; an exception on the way makes its
 * destructor remove the temporary file.
 */
#include "model/AtomicWrite.h"

namespace tamber {

void writeAtomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

bool writeNewAtomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFile file(path);
    file.write(bytes);
    return file.commitNew();
}

} // namespace tamber
