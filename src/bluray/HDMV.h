#pragma once
// HDMV navigation commands: the 12-byte words that movie objects and menu buttons carry. Every
// command a Blu-ray disc of ours runs is assembled here, so the encodings live in one place.
// Operands keep their low 32 bits; registers are general-purpose registers named by number.
#include "model/ByteWriter.h"

#include <cstdint>

namespace tamber::HDMV {

// Register forms of the stream selection: the register holds the stream number.
struct SoundGPR {
    int reg;
};
struct SubtitleGPR {
    int reg;
};

// GPR r = v.
Bytes move(int r, std::int64_t v);
// GPR r = GPR s.
Bytes copy(int r, int from);
// GPR r = GPR r + v.
Bytes add(int r, std::int64_t v);
// The next command runs only when GPR r equals v (differs from v).
Bytes ifEqual(int r, std::int64_t v);
Bytes ifNotEqual(int r, std::int64_t v);
// Continue with command n of the same movie object ('goto' itself is a C++ keyword).
Bytes goTo(int n);
// Continue with movie object n.
Bytes jumpObject(int n);
// Start title n (1-based, in index order).
Bytes jumpTitle(int n);
// Play playlist n from its start; the object goes on with its next command afterwards.
Bytes playPL(int n);
// Play playlist n from the mark whose number GPR markInGPR holds.
Bytes playPLMark(int n, int markInGPR);
// In the playlist now playing, continue at mark m.
Bytes linkMark(int m);
// Select streams, both operands immediate: (n | 0xC000) shows subtitle stream n,
// (n | 0x8000) selects it hidden.
Bytes setStream(std::int64_t v);
// Select the primary audio stream whose number the register holds.
Bytes setStream(SoundGPR gpr);
// Select and show the subtitle stream whose number the register holds.
Bytes setStream(SubtitleGPR gpr);

// End the movie object: the player stops.
inline const Bytes breakCommand{0x00, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
// Back to the title that a menu call suspended.
inline const Bytes resumeCommand{0x01, 0x04, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
// Close the pop-up menu.
inline const Bytes popUpOff{0x11, 0x00, 0x00, 0x07, 0, 0, 0, 0, 0, 0, 0, 0};

} // namespace tamber::HDMV
