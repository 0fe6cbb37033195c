#pragma once
// The picture chains that bring any source to the disc's target (deinterlacing, square pixels,
// letterboxing, tone mapping or HDR10 pass-through), and the small pieces the job builders
// share: the HDR10 encoder parameters, silent sound, the volume filter and still pictures.
#include "encode/DiscKindFacts.h"
#include "encode/EncoderTarget.h"

#include <QImage>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tamber::Encoder {

// The whole picture chain from "[0:v]" to "[v]". `transfer` is the source's HDR transfer (none
// for standard range); `keepHDR` passes HDR10 through to a 4K disc instead of tone mapping.
std::string videoChain(const Target& target, const MediaInfo* source, const std::optional<std::string>& transfer,
                       bool keepHDR);

// The HDR transfer ("smpte2084" or "arib-std-b67") of a title's source as the copy-or-encode
// probe found it, or PQ when only the media probe said HDR; none for standard range. Never probes.
std::optional<std::string> hdrTransfer(const MediaItem& item);

// Whether the title keeps its HDR on the disc: a kind that keeps HDR10 (4K) and a PQ or HLG source.
bool keepsHDR(const MediaItem& item, const DiscKindFacts& kind);

// HDR (PQ or HLG) to BT.709 standard range, ending with ",".
std::string toneMap(const std::string& transfer);

// An input group of silent stereo sound lasting a second more than `duration`.
std::vector<std::string> silence(double duration, int rate);

// ",volume=…dB", or nothing for a gain under 0.05 dB in size.
std::string volumeFilter(double gain);

// The x265 HDR10 text ("master-display=…:max-cll=…") of a source, from its first frame's side
// data; the defaults when it carries none or cannot be probed.
std::string hdr10Params(const std::string& path);
std::string hdr10Text(const nlohmann::json& frames);

// Writes a picture as a PNG file, atomically; throws BuildError "Cannot write <name>".
void writePNG(const QImage& image, const std::filesystem::path& file);

} // namespace tamber::Encoder
