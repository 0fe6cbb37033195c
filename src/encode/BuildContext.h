#pragma once
// What every step of a build receives: its inputs (the disc's copy of the project and the
// folders), the two callbacks through which the build reports, the plan made before authoring,
// and the shared state that cancelling needs (the cancelled flag and the running child processes)
// together with the encode-cache keys the build has used. Steps that need only to report, stop and
// register their children take its JobContext side.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "encode/BuildInputs.h"
#include "encode/BuildPlan.h"
#include "encode/JobContext.h"
#include "model/Project.h"

namespace tamber {

class BuildContext : public JobContext {
public:
    // Both callbacks may be called from any thread, though never two calls at once; forwarding to
    // the user interface is theirs.
    BuildContext(BuildInputs inputs, Log log, Progress progress);
    // A build without an encode cache.
    BuildContext(Project project, std::filesystem::path work, std::filesystem::path output, Log log,
                 Progress progress);
    BuildContext(const BuildContext&) = delete;
    BuildContext& operator=(const BuildContext&) = delete;

    const BuildInputs inputs;

    // The plan is decided once the build has measured its videos (it reports and can be cancelled
    // meanwhile, so it needs the context): it cannot be one of the inputs. The build sequence sets
    // it before authoring; the steps after only read it.
    const BuildPlan& plan() const { return plan_; }
    void setPlan(BuildPlan plan) { plan_ = std::move(plan); }

    bool cancelled() const override;
    void setCancelled(bool value);
    // What the cancel button and quitting do: set the flag, then end every running child.
    void cancel();

    // The processor cores this process may run on.
    static int activeCores();
    // How many encodes run at once for this project on this machine.
    int encodeWidth() const;
    static int encodeWidth(DiscFormat format, HDCodec codec, int cores, bool repeatable);
    // DVD and Video CD encodes (decoding, picture chain and MPEG-2 encoder) of a 1080p source
    // still gain side by side up to one per core (on 8 cores: 7.7, 8.7, 11.1 and 14.1 seconds of
    // video a second at 3, 4, 6 and 8 at once), so the width is the cores divided by this: never
    // fewer than 2 encodes, never more than widestSD.
    static constexpr int coresPerSDEncode = 1;
    static constexpr int widestSD = 16;

    // Registers a launched child; ends it at once when the build is already cancelled.
    void started(std::shared_ptr<ChildProcess> child) override;
    // Unregisters a child that has exited and whose output has been read.
    void finished(const ChildProcess& child) override;
    // Asks every running child to stop. Leaves the cancelled flag alone.
    void stopAll();

    // The free space every encode insists on, whatever the disc's size.
    static constexpr std::uintmax_t minimumRoom = 500'000'000;
    // Throws BuildError::tool when the volume holding the work folder has less than minimumRoom.
    void checkRoom() const;
    static void checkRoom(std::uintmax_t available);

    // Records an encode-cache key this build looked up or stored.
    void useKey(const std::string& key);
    // Removes from the cache folder every file whose key this build did not use. Never fails.
    void pruneCache();

private:
    BuildContext(BuildInputs inputs, Log log, Progress progress, const std::shared_ptr<std::recursive_mutex>& reporting);

    BuildPlan plan_;
    mutable std::mutex lock_;  // guards cancelled_, running_ and used_; never held across a call out
    bool cancelled_ = false;
    std::map<const ChildProcess*, std::shared_ptr<ChildProcess>> running_;
    std::set<std::string> used_;
};

} // namespace tamber
