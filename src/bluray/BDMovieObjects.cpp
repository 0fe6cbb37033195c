#include "bluray/BDMovieObjects.h"

namespace tamber::BDFiles {

Bytes movieObjects(const std::vector<BDMovieObject>& objects, bool uhd) {
    ByteWriter w;
    w.ascii("MOBJ", 4);
    w.ascii(uhd ? "0300" : "0200", 4);
    w.u32(0);  // no extension data
    w.zeros(28);

    const size_t lengthAt = w.size();
    w.u32(0);
    w.zeros(4);
    w.u16(std::int64_t(objects.size()));
    for (const auto& object : objects) {
        w.u8(object.resume ? 0x80 : 0x00);
        w.zeros(1);
        w.u16(std::int64_t(object.commands.size()));
        for (const auto& command : object.commands) w.bytes(command);
    }
    // The length counts what was appended, so a command of the wrong size cannot desynchronise it.
    w.set32(lengthAt, std::int64_t(w.size() - lengthAt - 4));
    return w.data;
}

} // namespace tamber::BDFiles
