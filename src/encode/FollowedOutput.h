#pragma once
// A program's output handed to a filter while the program writes it: the program writes an
// ordinary file in the work folder and a thread reads it as it grows, giving the filter the bytes
// in order and the end only once the program has finished. A file rather than a pipe: pipes copy
// every byte through pages of their own, which costs more than the page cache on many machines.
// What the filter has read is cut out of the file as it goes (where the file system can punch
// holes), so the work folder never holds a second copy of the output.
#include "model/ByteSource.h"

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace tamber {

class FollowedOutput {
public:
    // Makes `file` (replacing one left by an interrupted run) and starts the thread that runs
    // `filter` over its bytes. Throws std::system_error when the file cannot be made.
    FollowedOutput(std::filesystem::path file, std::function<void(ByteSource&)> filter);
    FollowedOutput(const FollowedOutput&) = delete;
    FollowedOutput& operator=(const FollowedOutput&) = delete;
    ~FollowedOutput();

    const std::filesystem::path& path() const { return file_; }

    // How to stop the writer when the filter fails (it would otherwise write on to no one). Run
    // at once when the filter has failed already.
    void stopWriterWith(std::function<void()> stop);

    // Once the writer has ended: the filter reads what is left, then the thread ends and the file
    // goes. The filter's failure, if any.
    std::exception_ptr finish();

private:
    class Reader;

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool writerDone_ = false;
    std::function<void()> stop_;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace tamber
