#include "app/Entry.h"

#include "app/WindowedStart.h"
#include "pipeline/Headless.h"

#include <QGuiApplication>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace tamber::Entry {

namespace {

// EX_USAGE: the command was used the wrong way.
constexpr int usageStatus = 64;

// The first occurrence of the switch with at least one argument after it: the index of that argument.
std::optional<std::size_t> valueAfter(const std::vector<std::string>& args, const std::string& flag) {
    const auto at = std::find(args.begin(), args.end(), flag);
    if (at == args.end() || std::next(at) == args.end()) return std::nullopt;
    return std::size_t(std::distance(args.begin(), at)) + 1;
}

// The argument as an absolute path; an empty one stays empty, for the mode to refuse with its
// sentence (the library would throw).
std::filesystem::path absolutePath(const std::string& text) {
    std::error_code error;
    std::filesystem::path path = text.empty() ? std::filesystem::path() : std::filesystem::absolute(text, error);
    return error ? std::filesystem::path(text) : path;
}

QtMessageHandler qtDefault = nullptr;

// A headless build runs where no desktop session does: Qt's notes about the session's runtime
// folder (it uses a private one instead) mean nothing to the user and are left out.
void withoutSessionNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: "))) return;
    if (qtDefault) qtDefault(type, context, message);
}

} // namespace

Choice choose(const std::vector<std::string>& args) {
    Choice choice;
    if (auto i = valueAfter(args, "--check")) {
        choice.mode = Choice::Mode::check;
        choice.project = absolutePath(args[*i]);
        return choice;
    }
    if (auto i = valueAfter(args, "--scenes"); i && *i + 1 < args.size()) {
        choice.mode = Choice::Mode::scenes;
        choice.video = absolutePath(args[*i]);
        choice.minutes = args[*i + 1];
        return choice;
    }
    if (auto i = valueAfter(args, "--build")) {
        choice.mode = Choice::Mode::build;
        choice.project = absolutePath(args[*i]);
        if (std::find(args.begin(), args.end(), "--folder") != args.end()) choice.output = OutputChoice::folder;
    }
    return choice;
}

namespace {

int runMode(const Choice& choice, int argc, char** argv) {
    switch (choice.mode) {
    case Choice::Mode::check:
        return Headless::check(choice.project);
    case Choice::Mode::scenes:
        return Headless::scenes(choice.video, choice.minutes);
    case Choice::Mode::build: {
        Headless::holdStopSignals();
        qtDefault = qInstallMessageHandler(withoutSessionNotes);
        // Menus are drawn with Qt's fonts and painter, which need an application but no display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QGuiApplication app(argc, argv);
        return Headless::build(choice.project, choice.output);
    }
    case Choice::Mode::none:
        break;
    }
    return usageStatus;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    const Choice choice = choose(std::vector<std::string>(argv, argv + argc));
    if (choice.mode != Choice::Mode::none) {
        // Whatever goes wrong ends in a sentence and a status, never in an abort and a core dump.
        try {
            return runMode(choice, argc, argv);
        } catch (const std::exception& e) {
            std::printf("FAILED: %s\n", e.what());
            return choice.mode == Choice::Mode::scenes ? 2 : 1;
        }
    }
    if (haveDisplay()) return runWindows(argc, argv);
    // Without a display Qt would abort with a core dump (over ssh, say): say how to use the modes.
    std::fputs("usage: tamber --build PROJECT.tamber [--folder] | tamber --check PROJECT.tamber | "
               "tamber --scenes VIDEO MINUTES\n",
               stderr);
    return usageStatus;
}

} // namespace tamber::Entry
