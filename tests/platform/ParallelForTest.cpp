#include "platform/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace tamber;
using namespace std::chrono_literals;

namespace {

// Waits until the condition holds, 10 s at most; whether it came true.
template <class Condition>
bool waitFor(const Condition& holds) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(ParallelFor, ProbeLanesAreOneACoreAtMostEight) {
    const std::size_t cores = std::thread::hardware_concurrency();
    EXPECT_EQ(probeLanes(), std::clamp<std::size_t>(cores, 1, 8));
}

// The first answer is the last to come; the answers are still in the order asked.
TEST(ParallelFor, AnswersComeInTheOrderAsked) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
    constexpr std::size_t count = 12;
    std::atomic<std::size_t> done = 0;
    std::atomic<bool> firstWaited = false;
    const auto answers = answersInOrder<std::string>(count, 4, [&](std::size_t i) {
        if (i == 0) firstWaited = waitFor([&] { return done == count - 1; });
        ++done;
        return "answer " + std::to_string(i);
    });
    EXPECT_TRUE(firstWaited);
    ASSERT_EQ(answers.size(), count);
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(answers[i], "answer " + std::to_string(i));
}

// Piece 5 fails first, piece 1 later: the caller hears of piece 1, as it would have asking one by
// one, and every piece was asked.
TEST(ParallelFor, TheFirstFailureInOrderIsTheOneRethrown) {
    for (std::size_t lanes : {1, 4}) {
        std::atomic<int> asked = 0;
        std::atomic<bool> fiveFailed = false;
        try {
            answersInOrder<int>(8, lanes, [&](std::size_t i) {
                ++asked;
                if (i == 1) {
                    if (lanes > 1) waitFor([&] { return fiveFailed.load(); });
                    throw std::runtime_error("piece 1 failed");
                }
                if (i == 5) {
                    fiveFailed = true;
                    throw std::runtime_error("piece 5 failed");
                }
                return int(i);
            });
            ADD_FAILURE() << "no error on " << lanes;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "piece 1 failed") << lanes;
        }
        EXPECT_EQ(asked, 8) << lanes;
    }
}

TEST(ParallelFor, NothingToAskGivesNoAnswers) {
    EXPECT_TRUE(answersInOrder<int>(0, 4, [](std::size_t) { return 1; }).empty());
    EXPECT_EQ(answersInOrder<int>(3, 0, [](std::size_t i) { return int(i) * 2; }), (std::vector<int>{0, 2, 4}));
}
