#pragma once
// The Blu-ray clip the transport-stream and BDMV tests share: 6 s of 1080p25 H.264 with a key
// frame every second and AC-3 sound, as a 192-byte-packet stream with null packets, video on
// PID 0x1011 and sound on 0x1100. Made once for the test program (see sharedFixture); tests
// work on copies.
#include "bluray/BDStream.h"
#include "model/ByteWriter.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace tamber::test {

// The clip, or none when ffmpeg is missing or failed (the failure's text in `why`).
inline std::optional<std::filesystem::path> hdClip(std::string* why = nullptr) {
    static RunResult made{0, "", ""};
    static const std::filesystem::path dir = [] {
        if (!haveTool("ffmpeg")) {
            made = RunResult{-1, "", "ffmpeg missing"};
            return std::filesystem::path();
        }
        return sharedFixture("hd-clip", [](const std::filesystem::path& into) {
            made = run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=6",
                        "-f", "lavfi", "-i", "sine=r=48000:f=440:d=6", "-c:v", "libx264", "-preset", "ultrafast", "-g",
                        "25", "-keyint_min", "25", "-sc_threshold", "0", "-pix_fmt", "yuv420p", "-c:a", "ac3", "-b:a",
                        "192k", "-streamid", "0:0x1011", "-streamid", "1:0x1100", "-muxrate", "16M", "-f", "mpegts",
                        "-mpegts_m2ts_mode", "1", (into / "clip.m2ts").string()});
            return made.status == 0;
        });
    }();
    if (made.status != 0) {
        if (why) *why = made.err;
        return std::nullopt;
    }
    return dir / "clip.m2ts";
}

// A copy of the clip under the given name, for a test to change.
inline std::filesystem::path copyOfClip(const std::filesystem::path& clip, const std::filesystem::path& to) {
    std::filesystem::copy_file(clip, to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

// The clip's video stream as the BDMV files describe it: 1080p, 25 frames a second, 16:9.
inline BDStream clipVideo() {
    BDStream s;
    s.pid = 0x1011;
    s.codingType = 0x1B;
    s.format = 6;
    s.rate = 3;
    s.aspect = 3;
    return s;
}

// The clip's sound stream: AC-3 stereo at 48 kHz, English.
inline BDStream clipSound() {
    BDStream s;
    s.pid = 0x1100;
    s.codingType = 0x81;
    s.kind = BDStream::Kind::audio;
    s.format = 3;
    s.rate = 1;
    s.lang = "eng";
    return s;
}

// Writes the bytes, making the folders on the way.
inline void put(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    writeFile(file, std::string(bytes.begin(), bytes.end()));
}

// The folders a player expects below the disc's root, even when empty.
inline void makeDiscFolders(const std::filesystem::path& root) {
    for (const char* folder : {"STREAM", "AUXDATA", "BDJO", "JAR", "META", "BACKUP/BDJO", "BACKUP/JAR"})
        std::filesystem::create_directories(root / "BDMV" / folder);
    std::filesystem::create_directories(root / "CERTIFICATE" / "BACKUP");
}

// Each file below BDMV and its copy in BDMV/BACKUP.
inline void putWithBackups(const std::filesystem::path& bdmv,
                           const std::vector<std::pair<std::filesystem::path, Bytes>>& files) {
    for (const auto& [name, bytes] : files) {
        put(bdmv / name, bytes);
        put(bdmv / "BACKUP" / name, bytes);
    }
}

// An index with no titles (its objects 0xFFFF) and a movie object file with one object of no
// command, each with its backup: the least navigation a disc check accepts.
inline void putEmptyNavigation(const std::filesystem::path& bdmv) {
    Bytes index(80, 0);
    const std::string indexMark = "INDX0200";
    std::copy(indexMark.begin(), indexMark.end(), index.begin());
    index[11] = 40;
    index[40 + 10] = index[40 + 11] = index[40 + 22] = index[40 + 23] = 0xff;
    Bytes objects(56, 0);
    const std::string objectsMark = "MOBJ0200";
    std::copy(objectsMark.begin(), objectsMark.end(), objects.begin());
    objects[43] = 10;  // the objects block: reserved bytes, the count and one empty object
    objects[49] = 1;
    putWithBackups(bdmv, {{"index.bdmv", index}, {"MovieObject.bdmv", objects}});
}

} // namespace tamber::test
