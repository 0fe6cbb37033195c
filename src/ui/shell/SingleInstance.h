#pragma once
// One running copy of Tamber per user. The first copy listens on a local socket in the user's
// runtime folder; a later launch connects, sends its files as absolute paths, one a line, ends
// the list with an empty line, waits for "ok" and leaves. A socket left behind by a copy that
// crashed answers nobody and is removed before the next copy listens. Paths travel as the bytes
// the file system names them by, so a name that is not valid UTF-8 arrives whole.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

namespace tamber {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // "tamber-<uid>" in $XDG_RUNTIME_DIR.
    static QString defaultPath();

    explicit SingleInstance(QString path = defaultPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Sends the files to the copy listening at the path. True once that copy has acknowledged
    // them; false when none answers within the time.
    static bool handOver(const QString& path, const std::vector<std::filesystem::path>& files, int waitMs = 5000);

    // Listens at the path, for this user only, removing a stale socket first.
    bool listen();
    const QString& path() const { return path_; }

signals:
    // Files a later launch handed over (possibly none: it only asks to come to the front).
    void received(const std::vector<std::filesystem::path>& files);

private:
    void serve();
    void readFrom(int connection);
    void drop(int connection);

    // A launch connected now: what it has sent so far, and what tells when it sends more.
    struct Launch {
        QByteArray bytes;
        QSocketNotifier* readable = nullptr;
    };

    QString path_;
    int listener_ = -1;
    QSocketNotifier* incoming_ = nullptr;
    std::map<int, Launch> launches_;
};

// The arguments as absolute paths, taken against the current folder, byte for byte.
std::vector<std::filesystem::path> absolutePaths(const std::vector<std::string>& arguments);
// The first path whose extension is exactly "tamber".
std::optional<std::filesystem::path> firstProject(const std::vector<std::filesystem::path>& paths);

} // namespace tamber
