// tamber-burn: writes one disc image to a drive as one closed track and reads it back, comparing
// every byte, before it says the burn worked. The build runs it as a child process with
//   tamber-burn burn IMAGE -verifyburn -forceclose -puppetstrings -device DRIVE
// and reads its "PERCENT:" lines as progress; any other line is for the log. Exit status 0 only
// when the whole image was written and read back equal. SIGTERM or SIGINT cancels the drive.
// DRIVE is a libburn address: a device such as /dev/sr0, or "stdio:PATH" for a file.
#include <libburn/libburn.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// libburn declares its C interface inside this namespace when compiled as C++.
using namespace burn;

namespace {

std::atomic<bool> stopRequested{false};

void requestStop(int) { stopRequested = true; }

void say(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// "PERCENT:12.5" without the user's locale.
void sayPercent(double percent) {
    char number[32];
    const auto [end, ec] = std::to_chars(number, number + sizeof number, percent, std::chars_format::fixed, 1);
    say("PERCENT:" + std::string(number, ec == std::errc() ? end : number));
}

struct Arguments {
    std::string image;
    std::string device;
};

// The one command line the build gives; anything else is refused.
bool parse(int argc, char** argv, Arguments& args) {
    if (argc < 2 || std::strcmp(argv[1], "burn") != 0) return false;
    bool verify = false, close = false, puppet = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-verifyburn") verify = true;
        else if (a == "-forceclose") close = true;
        else if (a == "-puppetstrings") puppet = true;
        else if (a == "-device" && i + 1 < argc) args.device = argv[++i];
        else if (args.image.empty() && !a.starts_with("-")) args.image = a;
        else return false;
    }
    return verify && close && puppet && !args.image.empty() && !args.device.empty();
}

// The drive, grabbed; released (and libburn finished) when this goes.
class Drive {
public:
    explicit Drive(const std::string& address) {
        std::vector<char> adr(address.begin(), address.end());
        adr.push_back('\0');
        if (burn_drive_scan_and_grab(&info_, adr.data(), 1) == 1 && info_) drive_ = info_[0].drive;
    }
    ~Drive() {
        if (drive_) burn_drive_release(drive_, 0);
        if (info_) burn_drive_info_free(info_);
    }
    Drive(const Drive&) = delete;
    Drive& operator=(const Drive&) = delete;

    burn_drive* get() const { return drive_; }

private:
    burn_drive_info* info_ = nullptr;
    burn_drive* drive_ = nullptr;
};

// Writes the image as one track of one closed session, reporting progress until the drive is idle.
bool writeImage(burn_drive* drive, const std::string& image) {
    burn_source* file = burn_file_source_new(image.c_str(), nullptr);
    if (!file) return false;
    burn_source* fifo = burn_fifo_source_new(file, 2048, 2048, 0);
    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_session_add_track(session, track, BURN_POS_END);
    burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
    bool ok = fifo && burn_track_set_source(track, fifo) == BURN_SOURCE_OK;

    burn_write_opts* opts = burn_write_opts_new(drive);
    burn_write_opts_set_perform_opc(opts, 0);
    burn_write_opts_set_multi(opts, 0);
    burn_write_opts_set_underrun_proof(opts, 1);
    char reasons[BURN_REASONS_LEN];
    ok = ok && burn_write_opts_auto_write_type(opts, disc, reasons, 0) != BURN_WRITE_NONE;
    if (!ok) say(std::string("The disc cannot take this image: ") + reasons);

    if (ok) {
        burn_disc_write(opts, disc);
        burn_progress p{};
        while (burn_drive_get_status(drive, &p) == BURN_DRIVE_SPAWNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bool cancelled = false;
        while (burn_drive_get_status(drive, &p) != BURN_DRIVE_IDLE) {
            if (stopRequested && !cancelled) {
                burn_drive_cancel(drive);
                cancelled = true;
            }
            if (p.sectors > 0) sayPercent(100.0 * p.sector / p.sectors);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ok = !stopRequested && burn_drive_wrote_well(drive) == 1;
        if (ok) sayPercent(100);
    }
    burn_write_opts_free(opts);
    burn_track_free(track);
    burn_session_free(session);
    burn_disc_free(disc);
    if (fifo) burn_source_free(fifo);
    burn_source_free(file);
    return ok;
}

// Reads the image's length back from the start of the disc and compares every byte.
bool readBack(burn_drive* drive, const std::string& image) {
    std::ifstream in(image, std::ios::binary);
    if (!in) return false;
    constexpr off_t chunk = 32 * 2048;
    std::vector<char> want(chunk), got(chunk);
    for (off_t at = 0;; at += chunk) {
        if (stopRequested) return false;
        in.read(want.data(), chunk);
        const std::streamsize n = in.gcount();
        if (n <= 0) return !in.bad();
        // Reads go by whole sectors; the last one may be padded beyond the image.
        const off_t asked = (off_t(n) + 2047) / 2048 * 2048;
        off_t count = 0;
        if (burn_read_data(drive, at, got.data(), asked, &count, 2) != 1 || count < n) return false;
        if (std::memcmp(want.data(), got.data(), size_t(n)) != 0) return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::fputs("usage: tamber-burn burn IMAGE -verifyburn -forceclose -puppetstrings -device DRIVE\n", stderr);
        return 64;
    }
    if (!burn_initialize()) {
        say("The burning library could not start.");
        return 1;
    }
    // libburn reports its own errors on standard error; signals stay ours.
    char severities[] = "NEVER", print[] = "SORRY", prefix[] = "tamber-burn: ";
    burn_msgs_set_severities(severities, print, prefix);
    burn_set_signal_handling(nullptr, nullptr, 1);
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);

    int status = 1;
    {
        const Drive drive(args.device);
        if (!drive.get()) {
            say("The drive " + args.device + " could not be opened.");
        } else if (!writeImage(drive.get(), args.image)) {
            say(stopRequested ? "The burn was cancelled." : "The image could not be written.");
        } else if (!readBack(drive.get(), args.image)) {
            say("The disc does not read back as the image.");
        } else {
            status = 0;
        }
    }
    burn_finish();
    return status;
}
