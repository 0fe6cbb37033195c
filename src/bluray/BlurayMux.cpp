/*
 * Builds the ffmpeg job that joins an encoded clip to its graphics stream, and sets the filter
 * that rewrites the multiplex on its way to the output. The mux function does it in three steps:
 * muxJob makes the job, writeCompacted adds the filter and its cache text, and the encode runner
 * runs it. The filter has to be set before the run, since the job carries it to the runner. A
 * title with a pop-up menu uses the other writeCompacted, which hands the pop-up's stream to the
 * same compaction.
 */
#include "bluray/BlurayMuxDetail.h"

#include "bluray/M2TS.h"
#include "bluray/BlurayStreamIDs.h"
#include "encode/EncodeRunner.h"

namespace tamber::BlurayAuthor {

EncodeJob muxJob(const std::filesystem::path& clip, const std::filesystem::path& graphics,
                 const std::filesystem::path& output, const Project&, const std::vector<int>& pids) {
    EncodeJob job;
    // The file: prefix keeps ffmpeg from reading a colon in a path as a protocol name.
    job.inputs = {{"-copyts", "-i", "file:" + clip.string()}, {"-i", "file:" + graphics.string()}};
    job.duration = 1.0;
    job.output = output;
    // The clip's streams are picked by PID, not by index, so their order in the output is the
    // order of `pids`.
    for (int pid : pids) job.format.insert(job.format.end(), {"-map", "0:i:" + std::to_string(pid)});
    job.format.insert(job.format.end(), {"-map", "1:0", "-c", "copy", "-f", "mpegts", "-mpegts_m2ts_mode", "1",
                                         "-mpegts_pmt_start_pid", "0x100", "-mpegts_start_pid",
                                         BlurayStreamID::text(BlurayStreamID::video)});
    // Output stream k keeps its PID from the clip, and the graphics follow as the last stream: for
    // PIDs 0x1011 and 0x1100 the options are 0:4113, 1:4352 and 2:5120.
    for (std::size_t k = 0; k < pids.size(); ++k)
        job.format.insert(job.format.end(), {"-streamid", std::to_string(k) + ":" + std::to_string(pids[k])});
    job.format.insert(job.format.end(), {"-streamid", std::to_string(pids.size()) + ":" +
                                                                  std::to_string(BlurayStreamID::buttons(0))});
    job.format.insert(job.format.end(), {"-mpegts_flags", "+system_b", "-pcr_period", "30", "-pat_period", "0.1",
                                         "-mpegts_copyts", "1"});
    return job;
}

void writeCompacted(EncodeJob& job, std::int64_t muxRate, Graphics graphics) {
    std::optional<std::pair<int, std::uint8_t>> streamType;
    if (graphics == Graphics::interactive) streamType = std::pair<int, std::uint8_t>{BlurayStreamID::buttons(0), 0x91};
    job.outputFilter = [muxRate, streamType](ByteSource& input, const std::filesystem::path& output) {
        M2TS::compactStream(input, output, muxRate, streamType, M2TS::Arrival::assigned);
    };
    // The filter is code, so this text is what tells its result apart in the cache key.
    job.cacheExtra += graphics == Graphics::interactive ? " compacted, interactive graphics" : " compacted";
}

void writeCompacted(EncodeJob& job, std::int64_t muxRate, std::shared_ptr<M2TS::GraphicsStream> popUp,
                    const std::string& contents) {
    // The filter holds a share of the pop-up's stream, which keeps it alive until the job has run.
    job.outputFilter = [muxRate, popUp](ByteSource& input, const std::filesystem::path& output) {
        M2TS::compactStream(input, output, muxRate, std::nullopt, M2TS::Arrival::assigned, popUp.get());
    };
    job.cacheExtra += " compacted, " + contents;
}

void mux(const std::filesystem::path& clip, const std::filesystem::path& graphics, const std::filesystem::path& output,
         const Project& project, const std::vector<int>& pids, BuildContext& ctx, const std::string& label) {
    EncodeJob job = muxJob(clip, graphics, output, project, pids);
    writeCompacted(job, project.muxRate(), Graphics::interactive);
    Encoder::run(job, ctx, label, [](double) {});
}

} // namespace tamber::BlurayAuthor
