/*
 * Decoded WAV bytes are cut into windows of 640 frames, each reduced to a peak and an RMS level
 * per channel, which are later read at one time or summed over a range. EnvelopeStream::add finds
 * where the sound starts, addSamples rebuilds 16-bit values, and flush turns full windows into
 * envelope entries. Bytes that do not yet fill a value or a window wait in the stream for the next
 * chunk, so chunks must arrive in order and finish must come last.
 */
#include "analysis/AudioEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tamber {

namespace {

constexpr std::size_t framesPerWindow = 640; // 40 ms at 16 kHz
constexpr std::size_t valuesPerWindow = 2 * framesPerWindow;
// Below this RMS (about -50.5 dB) a window counts as silence.
constexpr float silenceFloor = 0.003f;
constexpr float fullLevel = 0.999f;
// ffmpeg's WAV header is a few dozen bytes; output without a "data" tag this far in is not sound.
constexpr std::size_t longestHeader = 65536;

// The window index of a time: truncated toward zero, limited to the windows there are.
std::size_t windowAt(double seconds, std::size_t n) {
    // Needs n of at least 1, as n - 1 would wrap around at 0; both callers return early for an
    // empty envelope. The limits are tested on the double because casting a NaN or out-of-range
    // value to an integer is undefined; NaN gives window 0.
    const double index = std::trunc(seconds * AudioEnvelope::windowsPerSecond);
    if (!(index > 0)) return 0;
    if (index >= double(n - 1)) return n - 1;
    return std::size_t(index);
}

} // namespace

AudioEnvelope::Levels AudioEnvelope::at(double seconds) const {
    const std::size_t n = windows();
    if (n == 0) return {};
    const std::size_t i = windowAt(seconds, n);
    return {{peak[0][i], peak[1][i]}, {rms[0][i], rms[1][i]}};
}

AudioEnvelope::Summary AudioEnvelope::summary(double from, std::optional<double> to, double gain, bool loop) const {
    const std::size_t n = windows();
    if (n == 0) return {};
    const std::size_t first = windowAt(from, n);
    std::size_t end = n;
    if (!loop) {
        const double stop = std::trunc(to.value_or(double(n) / windowsPerSecond) * windowsPerSecond);
        // The end is exclusive, and one window is measured even for an empty or reversed range.
        // From 1.0 to 1.5 s, first is 25 and stop is trunc(37.5) = 37, so windows 25 to 36 count.
        end = !(stop > double(first + 1)) ? first + 1 : stop >= double(n) ? n : std::size_t(stop);
    }

    const float g = float(std::pow(10.0, gain / 20));
    float loudest = 0;
    std::size_t audible = 0, clipping = 0;
    double power = 0;
    for (std::size_t i = first; i < end; ++i) {
        const float r = std::max(rms[0][i], rms[1][i]) * g;
        const float p = std::max(peak[0][i], peak[1][i]) * g;
        loudest = std::max(loudest, p);
        // Silent windows count toward the peak but not the average, so pauses do not pull the
        // average down.
        if (r <= silenceFloor) continue;
        ++audible;
        power += double(r) * double(r);
        if (p >= fullLevel) ++clipping;
    }

    Summary s;
    // The lower bound keeps log10 away from 0: 20 * log10(0.000001) is -120 dB, the default peak.
    s.peak = 20 * std::log10(std::max(loudest, 0.000001f));
    if (audible == 0) return s;
    s.audible = true;
    s.average = 10 * std::log10(power / double(audible));
    s.clipped = double(clipping) / double(audible);
    return s;
}

EnvelopeStream::EnvelopeStream() { samples_.reserve(2 * valuesPerWindow); }

void EnvelopeStream::add(std::string_view chunk) {
    if (inData_) {
        addSamples(chunk);
        return;
    }
    // Only the "data" tag and the length after it matter: everything past the length is sound.
    if (header_.size() > longestHeader) return;
    header_.append(chunk);
    // The search covers all bytes collected so far, so a tag split between two chunks is still
    // found. The 8 bytes skipped are the tag and its 4-byte length.
    const std::size_t tag = header_.find("data");
    if (tag == std::string::npos || header_.size() < tag + 8) return;
    inData_ = true;
    const std::string rest = header_.substr(tag + 8);
    header_.clear();
    header_.shrink_to_fit();
    addSamples(rest);
}

void EnvelopeStream::addSamples(std::string_view bytes) {
    // Declared outside the block because bytes may point into it until the loop ends.
    std::string joined;
    if (oddByte_) {
        joined.reserve(bytes.size() + 1);
        joined.push_back(*oddByte_);
        joined.append(bytes);
        bytes = joined;
        oddByte_.reset();
    }
    if (bytes.size() % 2 == 1) {
        oddByte_ = bytes.back();
        bytes.remove_suffix(1);
    }
    for (std::size_t k = 0; k < bytes.size(); k += 2) {
        const auto low = static_cast<std::uint8_t>(bytes[k]);
        const auto high = static_cast<std::uint8_t>(bytes[k + 1]);
        samples_.push_back(static_cast<short>(std::uint16_t(low | (high << 8))));
    }
    flush();
}

void EnvelopeStream::flush() {
    std::size_t used = 0;
    while (samples_.size() - used >= valuesPerWindow) {
        for (std::size_t channel = 0; channel < 2; ++channel) {
            float loudest = 0;
            double squares = 0;
            for (std::size_t frame = 0; frame < framesPerWindow; ++frame) {
                const float s = float(samples_[used + 2 * frame + channel]) / 32768.0f;
                loudest = std::max(loudest, std::abs(s));
                squares += double(s * s);
            }
            envelope_.peak[channel].push_back(loudest);
            envelope_.rms[channel].push_back(float(std::sqrt(squares / double(framesPerWindow))));
        }
        used += valuesPerWindow;
    }
    samples_.erase(samples_.begin(), samples_.begin() + std::ptrdiff_t(used));
}

std::optional<AudioEnvelope> EnvelopeStream::finish() && {
    // A last stretch shorter than 640 frames is still in samples_ and is dropped.
    if (envelope_.windows() == 0) return std::nullopt;
    return std::move(envelope_);
}

} // namespace tamber
