#pragma once
// The open project's bit-rate plan and pre-build problem list as the windows show them. Making
// them reads what is known of the media files, so they are made on the keeper's own worker after
// every change of the project (and again when new stream facts arrive), and announced with
// planChanged on the main thread; until then the last known ones stand, so a view that draws
// them never waits.
#include "encode/Busyness.h"
#include "pipeline/BitratePlan.h"
#include "pipeline/CheckItem.h"
#include "platform/MainThread.h"
#include "platform/WorkPool.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace tamber {

class AppModel;

class PlanKeeper : public QObject {
    Q_OBJECT

public:
    explicit PlanKeeper(AppModel& model, QObject* parent = nullptr);
    ~PlanKeeper() override;

    // The plan of the project as it was at the last finished making; none before the first, and
    // none again once the project is closed.
    std::shared_ptr<const BitratePlan> plan() const { return plan_; }
    // The problem list of the same project; empty before the first making and once it is closed.
    const std::vector<CheckItem>& problems() const { return problems_; }
    // Makes the plan of the open project again.
    void refresh();
    // Has the videos' busyness measured in the background when the plan shares the video budget
    // by it (a DVD, Blu-ray or HD DVD project with no fixed rate and more than one video), each
    // once per file, trim and length; the plan is made again when a value is in.
    void measureBusyness();

signals:
    void planChanged();

private:
    AppModel& model_;
    std::shared_ptr<const BitratePlan> plan_;
    std::vector<CheckItem> problems_;
    std::uint64_t asked_ = 0;  // the latest making asked for; older results are dropped
    std::unordered_set<std::string> measuring_;  // videos whose busyness was asked for
    MainThreadMailbox mailbox_;
    WorkPool worker_{1};
    Busyness::Sampler sampler_;  // last: ended first, before the mailbox it posts to
};

} // namespace tamber
