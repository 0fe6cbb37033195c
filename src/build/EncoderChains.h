#pragma once
// Pieces of the ffmpeg filter graphs and inputs shared by the job builders: tone mapping, the
// HDR10 encoder parameters, silent sound and the volume filter.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tamber::Encoder {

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

} // namespace tamber::Encoder
