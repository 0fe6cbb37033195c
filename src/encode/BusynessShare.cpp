// Sharing the video budget by busyness. Each video's rate is k × √busyness held between the
// bounds, with k chosen so that Σ rate × seconds is exactly the budget. Spending is a continuous,
// non-decreasing function of k that is linear between the points where a video reaches a bound,
// so k is found on the segment where spending crosses the budget. Pinning videos at both bounds
// in one pass with a common k (and keeping the pins) could spend more than the budget; solving
// for k over all videos at once cannot.
#include "encode/Busyness.h"

#include <algorithm>
#include <cmath>

namespace tamber::Busyness {

namespace {

struct Weight {
    double seconds = 0;
    double root = 0; // √busyness
};

double nonNegative(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

class Spending {
public:
    Spending(std::vector<Weight> weights, double low, double high)
        : weights_(std::move(weights)), low_(low), high_(high) {}

    double rate(const Weight& w, double k) const { return std::clamp(k * w.root, low_, high_); }

    double at(double k) const {
        double sum = 0;
        for (const Weight& w : weights_) sum += w.seconds * rate(w, k);
        return sum;
    }

    // The values of k at which some video reaches a bound, ascending.
    std::vector<double> bends() const {
        std::vector<double> points;
        for (const Weight& w : weights_) {
            if (w.root <= 0) continue;
            points.push_back(low_ / w.root);
            points.push_back(high_ / w.root);
        }
        std::sort(points.begin(), points.end());
        return points;
    }

    // The k at which spending meets the budget; the largest bend when even that spends less.
    double solve(double budget) const {
        const std::vector<double> points = bends();
        double k0 = 0;
        double spent0 = at(0);
        for (double k1 : points) {
            const double spent1 = at(k1);
            if (spent1 >= budget) {
                if (spent1 <= spent0 || k1 <= k0) return k1;
                return k0 + (k1 - k0) * (budget - spent0) / (spent1 - spent0);
            }
            k0 = k1;
            spent0 = spent1;
        }
        return k0;
    }

private:
    std::vector<Weight> weights_;
    double low_, high_;
};

std::int64_t roundToThousand(double rate) { return std::llround(rate / 1000) * 1000; }

} // namespace

std::unordered_map<UUID, std::int64_t> share(std::int64_t average, const std::vector<Entry>& items,
                                             std::int64_t low, std::int64_t high) {
    std::unordered_map<UUID, std::int64_t> rates;
    if (items.size() < 2 || average <= low || high <= average) {
        for (const Entry& item : items) rates[item.id] = average;
        return rates;
    }

    std::vector<Weight> weights;
    double seconds = 0;
    double weight = 0;
    for (const Entry& item : items) {
        Weight w{nonNegative(item.seconds), std::sqrt(nonNegative(item.busy))};
        seconds += w.seconds;
        weight += w.seconds * w.root;
        weights.push_back(w);
    }
    // Nothing to tell the videos apart by: each keeps the average.
    if (weight <= 0) {
        for (const Entry& item : items) rates[item.id] = average;
        return rates;
    }

    const Spending spending(weights, double(low), double(high));
    const double k = spending.solve(seconds * double(average));
    for (size_t i = 0; i < items.size(); ++i) rates[items[i].id] = roundToThousand(spending.rate(weights[i], k));
    return rates;
}

} // namespace tamber::Busyness
