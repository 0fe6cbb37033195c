#pragma once
// A second process for the lock and crash tests: this test program started again with
// TAMBER_EDITOR_HELPER set, which runs one of the modes in EditorHelper.cpp before main and
// never returns. It prints "ready" once it holds what the test waits for.
#include <string>
#include <sys/types.h>
#include <vector>

namespace tamber::test {

class Helper {
public:
    // mode and its arguments, as EditorHelper.cpp reads them.
    explicit Helper(const std::vector<std::string>& arguments);
    ~Helper();
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    pid_t pid() const { return pid_; }
    // Waits for the helper's "ready" line; false when it ended first.
    bool ready();
    // SIGKILL, then reaps it.
    void kill();

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

} // namespace tamber::test
