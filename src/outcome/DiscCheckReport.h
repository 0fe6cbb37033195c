#pragma once
// What every disc kind's branch of the finished-disc check fills: the problems that fail the
// check and the facts worth a log line.
#include <string>
#include <vector>

namespace tamber::DiscCheck {

struct Report {
    std::vector<std::string> problems;  // complete sentences; any one fails the check
    std::vector<std::string> notes;     // facts, logged after the check
};

} // namespace tamber::DiscCheck
