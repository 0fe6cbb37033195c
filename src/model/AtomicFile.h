#pragma once
// A file written so that readers only ever see the old bytes or the whole new ones: the bytes go
// into a temporary file in the destination's folder, which takes the destination's name only at
// commit(). Dropped before that (a failure, an exception, a cancelled build), the temporary file
// goes and the destination stays as it was.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tamber {

class WriteError : public std::runtime_error {
public:
    explicit WriteError(const std::string& sentence, int error = 0) : std::runtime_error(sentence), error_(error) {}
    // The system's errno behind the failure; 0 when there is none.
    int error() const { return error_; }

private:
    int error_;
};

class AtomicFile {
public:
    struct Options {
        // The temporary file's name in the destination's folder. Trailing X characters become
        // random ones, so writers of the same file never meet. A name without them is fixed: a
        // file of that name left by an interrupted run is stale and is removed first. Empty:
        // "." + the destination's name + ".XXXXXX".
        std::string temporaryName;
        // Created with these permissions less the umask. None: the old file's permissions, or
        // rw-r--r-- for a first write, whatever the umask.
        std::optional<mode_t> mode;
        // The bytes and the rename are flushed to the disc at commit. Off where a file lost to a
        // crash is simply made again and the flush would cost a wait.
        bool flush = true;
        // Off: only the name is chosen and the caller makes the file there itself (a link, a
        // copy by path, another program's output); fd() is then -1.
        bool create = true;
    };

    // Creates the temporary file; throws WriteError naming the destination when that is refused.
    explicit AtomicFile(std::filesystem::path path);
    AtomicFile(std::filesystem::path path, Options options);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends the bytes; throws WriteError.
    void write(std::string_view bytes);
    // For the writes this class does not make itself: at offsets, gathered, copied in the kernel.
    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& temporaryPath() const { return temporary_; }

    // Closes the file and renames it over the destination; throws WriteError.
    void commit();
    // The same, but never over an existing file: false, with the temporary file removed, when a
    // file of the destination's name is there already.
    bool commitNew();

    // Throws WriteError with the sentence for a system failure: "Could not write "name": reason."
    [[noreturn]] void fail(int error) const;

private:
    void close();
    void finish();

    std::filesystem::path path_;
    std::filesystem::path temporary_;
    Options options_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace tamber
