// The helper process's modes:
//   hold FILE          opens the project and keeps it open
//   save FILE A B      opens the project, then saves the projects in files A and B in turn for ever
#include "editor/EditorHelper.h"

#include "editor/AppModel.h"
#include "model/Project.h"

#include <QSettings>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs a second copy of the test program as a process that can be killed at any moment. Helper
// joins its arguments into one environment variable and spawns /proc/self/exe. In the child, the
// initialiser of helperMode finds that variable and enters runHelper before main, so no tests run
// there. The child's standard output is a pipe on which ready waits for its signal.
extern char** environ;

namespace tamber::test {

namespace {

// A file that cannot be opened gives an empty string, which is left for the project loader to
// judge.
std::string slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

[[noreturn]] void runHelper(const std::vector<std::string>& args) {
    // The helper's recent list goes beside the project, never into the user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(std::filesystem::path(args.at(1)).parent_path().string() + "/helper-config"));
    AppModel model(AppModel::Setup{nullptr, nullptr, std::filesystem::path(args.at(1)).parent_path() / "helper-recovery"});
    model.open(args.at(1));
    if (args[0] == "hold") {
        // The flush matters: output to a pipe is buffered, and the parent would wait for a line
        // that never left this process.
        std::cout << "ready" << std::endl;
        while (true) pause();
    }
    const Project versions[] = {Project::load(slurp(args.at(2))), Project::load(slurp(args.at(3)))};
    for (long n = 0;; ++n) {
        model.setProject(versions[n % 2]);
        model.saveNow();
        // After n 0 and 1 both versions have been saved once, so from here on the file holds one
        // of the two and not its first contents.
        if (n == 1) std::cout << "ready" << std::endl;
    }
}

// Runs before main in the helper process only.
const bool helperMode = [] {
    const char* mode = std::getenv("TAMBER_EDITOR_HELPER");
    if (!mode) return false;
    std::vector<std::string> args;
    std::istringstream words(mode);
    // The unit separator splits the arguments, so paths may contain spaces.
    for (std::string word; std::getline(words, word, '\x1f');) args.push_back(word);
    try {
        runHelper(args);
    } catch (const std::exception& error) {
        std::cout << "failed: " << error.what() << std::endl;
        // Leaving at once keeps the child from going on into main and running the tests.
        _exit(2);
    }
}();

} // namespace

Helper::Helper(const std::vector<std::string>& arguments) {
    std::string joined;
    for (const auto& a : arguments) joined += (joined.empty() ? "" : "\x1f") + a;
    std::vector<std::string> env{"TAMBER_EDITOR_HELPER=" + joined};
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("TAMBER_EDITOR_HELPER=")) env.emplace_back(*e);
    // These pointers lead into the strings of env, so env must be complete before this and stay
    // unchanged until the spawn.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    // Both ends close on exec, and the child keeps only the duplicate made as descriptor 1.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), nullptr};
    posix_spawn(&pid_, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // With the write end closed here, reading reaches its end once the child is gone, instead of
    // blocking for ever.
    out_ = pipeFds[0];
}

Helper::~Helper() {
    kill();
    if (out_ >= 0) ::close(out_);
}

// Blocks until the child reports or its output ends, which gives false. Other lines, such as a
// failure message, are passed on to the error stream.
bool Helper::ready() {
    std::string line;
    char c;
    while (out_ >= 0 && ::read(out_, &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == "ready") return true;
        std::cerr << "helper: " << line << "\n";
        line.clear();
    }
    return false;
}

void Helper::kill() {
    // Zero and negative numbers address whole groups of processes in the system call, so they must
    // not get through.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Waiting removes the dead process from the system's table. The reset afterwards lets the
    // destructor call this again without effect.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

} // namespace tamber::test
