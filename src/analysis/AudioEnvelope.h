#pragma once
// The loudness of a sound as measured once: 25 windows a second, each with the peak and the RMS
// level of both channels. The level meters read it at the playhead; the sound-level warnings read
// the statistics of a stretch of it.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamber {

struct AudioEnvelope {
    static constexpr int windowsPerSecond = 25;

    // Per channel (left, then right), one value per window, linear, full scale 1.0. All four lists
    // have the same length, never 0.
    std::array<std::vector<float>, 2> peak;
    std::array<std::vector<float>, 2> rms;

    struct Levels {
        std::array<float, 2> peak{}; // left, right
        std::array<float, 2> rms{};
    };

    struct Summary {
        bool audible = false;  // a window of the range lies above the silence floor
        double average = -120; // dB: the mean power of the audible windows
        double peak = -120;    // dB: the largest peak of the range
        double clipped = 0;    // the share of audible windows that reach full level
    };

    std::size_t windows() const { return peak[0].size(); }

    // The window that holds the time, the first or last one for times outside the sound.
    Levels at(double seconds) const;

    // The statistics of the windows from `from` to `to` (the end when none; the whole sound when
    // it loops) with the gain in dB applied.
    Summary summary(double from, std::optional<double> to, double gain, bool loop) const;

    bool operator==(const AudioEnvelope&) const = default;
};

// Turns ffmpeg's 16 kHz stereo 16-bit WAV output into windows as the chunks arrive, so that the
// decoded sound is never held whole.
class EnvelopeStream {
public:
    EnvelopeStream();
    // Takes the next chunk of the pipe as it came, cut anywhere (inside the header or a sample).
    void add(std::string_view chunk);
    // The windows made so far; none when not one window was filled.
    std::optional<AudioEnvelope> finish() &&;

private:
    void addSamples(std::string_view bytes);
    void flush();

    bool inData_ = false;
    std::string header_;
    std::optional<char> oddByte_;
    std::vector<short> samples_; // interleaved left, right
    AudioEnvelope envelope_;
};

} // namespace tamber
