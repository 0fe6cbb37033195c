// Writes one UDF 1.02 image of the given files (all under VIDEO_TS) and prints the seconds it
// took and the process's peak resident memory, for bench/udf.sh.
#include "udf/UDFImageWriter.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: udf_bench IMAGE FILE...\n";
        return 2;
    }
    std::vector<tamber::ImageFile> files;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path source = argv[i];
        files.push_back({{"VIDEO_TS", source.filename().string()}, source, std::int64_t(std::filesystem::file_size(source))});
    }
    auto start = std::chrono::steady_clock::now();
    try {
        tamber::UDFImageWriter(tamber::UDFVersion::v102, "BENCH")
            .write(files, {{"AUDIO_TS"}, {"VIDEO_TS"}}, argv[1], nullptr, nullptr);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 3).ptr;
    std::cout << "seconds=" << std::string_view(text, size_t(end - text)) << " peak_kib=" << usage.ru_maxrss << "\n";
    return 0;
}
