#pragma once
// The open project's bit-rate plan as the windows show it. Making a plan reads what is known of
// the media files, so it is made on the keeper's own worker after every change of the project
// (and again when new stream facts arrive), and announced with planChanged on the main thread;
// until then the last known plan stands, so a view that draws it never waits.
#include "pipeline/BitratePlan.h"
#include "platform/MainThread.h"
#include "platform/WorkPool.h"

#include <QObject>

#include <cstdint>
#include <memory>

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
    // Makes the plan of the open project again.
    void refresh();

signals:
    void planChanged();

private:
    AppModel& model_;
    std::shared_ptr<const BitratePlan> plan_;
    std::uint64_t asked_ = 0;  // the latest making asked for; older results are dropped
    MainThreadMailbox mailbox_;
    WorkPool worker_{1};
};

} // namespace tamber
