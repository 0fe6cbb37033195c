// Reads one Photoshop document whole (merged picture, every layer's pixels) a few times and
// prints the best time and the process's peak memory.
#include "photoshop/PSDReader.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: psd_bench FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    double best = 1e9;
    std::size_t layers = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const tamber::PSDDocument document = tamber::PSDReader::read(argv[1]);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        layers = 0;
        for (const auto& layer : document.layers) layers += layer.image.isNull() ? 0 : 1;
        if (document.composite.isNull()) {
            std::fprintf(stderr, "no merged picture\n");
            return 1;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("read_s %.3f layers_with_pictures %zu peak_mb %.0f\n", best, layers, usage.ru_maxrss / 1024.0);
    return 0;
}
