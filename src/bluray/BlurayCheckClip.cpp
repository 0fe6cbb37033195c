// A clip's information file describes its stream: how many packets it has, which streams its
// programme holds and when its first picture is shown. One copied from another disc, or left
// behind by an earlier build, makes players seek to the wrong places or offer streams that are
// not there, so each is held against the stream it names.
#include "bluray/BlurayCheckDetail.h"

#include "bluray/M2TSPackets.h"

#include <algorithm>
#include <cstdlib>

namespace tamber::DiscCheck {

using namespace M2TSPackets;

void StreamFacts::packet(const std::uint8_t* p) {
    ++packets;
    if (!synced(p)) return;
    const std::size_t payload = payloadStart(p);
    if (payload == 0) return;
    const int id = pid(p);
    if (unitStart(p) && id == 0 && pmtPID_ < 0) {
        const std::size_t section = sectionStart(p, payload);
        if (headerInside(section)) pmtPID_ = patFirstPMT(p + section);
        return;
    }
    const bool gathering = !pmt_.empty() && pmt_.size() < pmtLength_;
    if (id == pmtPID_ && pmtLength_ == 0 && unitStart(p)) {
        const std::size_t section = sectionStart(p, payload);
        if (!headerInside(section) || p[section] != 0x02) return;
        pmtLength_ = 3 + sectionLength(p + section);
        pmt_.assign(p + section, p + std::min(packetSize, section + pmtLength_));
    } else if (id == pmtPID_ && gathering && !unitStart(p)) {
        pmt_.insert(pmt_.end(), p + payload, p + std::min(packetSize, payload + pmtLength_ - pmt_.size()));
    } else if (video_.count(id) && unitStart(p)) {
        const std::int64_t pts = pesPTS(p, payload);
        if (pts >= 0 && (firstPTS < 0 || pts < firstPTS)) firstPTS = pts;
        return;
    } else {
        return;
    }
    if (pmt_.size() < pmtLength_ || pmtLength_ < 16) return;
    forEachPMTEntry(pmt_.data(), 0, pmtLength_ - 4, [&](const std::uint8_t* entry) {
        pids.insert(entryPID(entry));
        if (isVideoType(entry[0])) video_.insert(entryPID(entry));
    });
}

void compareClip(std::span<const std::uint8_t> clipInfo, const std::string& id, const StreamFacts& stream,
                 Report& report) {
    std::set<int> listed;
    const std::int64_t programme = be(clipInfo, 12, 4), count = be(clipInfo, programme + 12, 1);
    for (std::int64_t k = 0; k < count; ++k) listed.insert(int(be(clipInfo, programme + 14 + 24 * k, 2)));
    const std::int64_t start45 = be(clipInfo, be(clipInfo, 8, 4) + 18, 4);

    std::string differs;
    if (be(clipInfo, 56, 4) != stream.packets) differs = "its packet count";
    else if (listed != stream.pids) differs = "its list of streams";
    else if (stream.firstPTS >= 0 && std::llabs(start45 - stream.firstPTS / 2) > 1) differs = "its start time";
    if (differs.empty()) return;
    report.problems.push_back("CLIPINF/" + id + ".clpi does not describe STREAM/" + id + ".m2ts: " + differs +
                              " is not the stream's.");
}

} // namespace tamber::DiscCheck
