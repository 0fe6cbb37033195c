#include "ui/shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

// Plain Unix sockets rather than Qt's local sockets: those live in Qt Network, which with the
// Kerberos and proxy libraries it brings would load with every launch for this one socket.

namespace tamber {

namespace {

const QByteArray acknowledgement = "ok\n";

// The socket's address; false when the path does not fit in one.
bool addressOf(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    return true;
}

// Closes the socket when it goes.
class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

using Clock = std::chrono::steady_clock;

// Waits for the socket to be ready for `events` until the deadline; false once it has passed.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

} // namespace

QString SingleInstance::defaultPath() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("tamber-%1").arg(::getuid()));
}

SingleInstance::SingleInstance(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {}

SingleInstance::~SingleInstance() {
    while (!launches_.empty()) drop(launches_.begin()->first);
    if (listener_ < 0) return;
    delete incoming_;
    ::close(listener_);
    ::unlink(QFile::encodeName(path_).constData());
}

bool SingleInstance::handOver(const QString& path, const std::vector<std::filesystem::path>& files, int waitMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    sockaddr_un address;
    if (!addressOf(path, address)) return false;
    Socket socket;
    if (socket.fd() < 0) return false;
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A stale socket refuses at once; a busy copy lets the connection finish a little later.
        if (errno != EINPROGRESS && errno != EAGAIN) return false;
        if (!waitFor(socket.fd(), POLLOUT, deadline)) return false;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
    }
    QByteArray message;
    for (const std::filesystem::path& file : files) {
        // A line break inside a name would split it: such a path cannot be handed over.
        if (file.native().find('\n') != std::string::npos) continue;
        message += QByteArray::fromStdString(file.native()) + '\n';
    }
    message += '\n';
    for (qsizetype sent = 0; sent < message.size();) {
        if (!waitFor(socket.fd(), POLLOUT, deadline)) return false;
        const ssize_t n = ::send(socket.fd(), message.constData() + sent, std::size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) sent += n;
    }
    QByteArray answer;
    while (answer.size() < acknowledgement.size()) {
        if (!waitFor(socket.fd(), POLLIN, deadline)) return false;
        char bytes[16];
        const ssize_t n = ::recv(socket.fd(), bytes, sizeof bytes, 0);
        if (n == 0) return false;
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) answer.append(bytes, n);
    }
    return answer.startsWith(acknowledgement);
}

bool SingleInstance::listen() {
    sockaddr_un address;
    if (listener_ >= 0 || !addressOf(path_, address)) return false;
    // Called only after handOver found nobody answering, so a socket file still there is stale.
    ::unlink(address.sun_path);
    Socket socket;
    if (socket.fd() < 0) return false;
    if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return false;
    // For this user only, before anyone may connect.
    if (::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(socket.fd(), SOMAXCONN) != 0) {
        ::unlink(address.sun_path);
        return false;
    }
    listener_ = socket.release();
    incoming_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(incoming_, &QSocketNotifier::activated, this, &SingleInstance::serve);
    return true;
}

void SingleInstance::serve() {
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) return;
        auto* readable = new QSocketNotifier(connection, QSocketNotifier::Read, this);
        launches_[connection].readable = readable;
        connect(readable, &QSocketNotifier::activated, this, [this, connection] { readFrom(connection); });
    }
}

void SingleInstance::readFrom(int connection) {
    const auto launch = launches_.find(connection);
    if (launch == launches_.end()) return;
    QByteArray& bytes = launch->second.bytes;
    for (;;) {
        char chunk[4096];
        const ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
        if (n > 0) {
            bytes.append(chunk, n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
        // The other end left before its list was complete: nothing to open.
        drop(connection);
        return;
    }
    // The list is complete at its empty line; until then the bytes wait.
    if (!bytes.startsWith('\n') && !bytes.contains("\n\n")) return;
    const QByteArray list = bytes.left(bytes.indexOf(bytes.startsWith('\n') ? "\n" : "\n\n") + 1);
    std::vector<std::filesystem::path> files;
    for (const QByteArray& line : list.split('\n'))
        if (!line.isEmpty()) files.emplace_back(line.toStdString());
    ::send(connection, acknowledgement.constData(), std::size_t(acknowledgement.size()), MSG_NOSIGNAL);
    drop(connection);
    emit received(files);
}

void SingleInstance::drop(int connection) {
    const auto launch = launches_.find(connection);
    if (launch == launches_.end()) return;
    // The notifier goes before the socket closes: the number may be given to the next one.
    launch->second.readable->setEnabled(false);
    launch->second.readable->deleteLater();
    ::close(connection);
    launches_.erase(launch);
}

std::vector<std::filesystem::path> absolutePaths(const std::vector<std::string>& arguments) {
    std::vector<std::filesystem::path> paths;
    for (const std::string& argument : arguments) {
        std::error_code error;
        std::filesystem::path path = std::filesystem::absolute(argument, error);
        paths.push_back(error ? std::filesystem::path(argument) : path.lexically_normal());
    }
    return paths;
}

std::optional<std::filesystem::path> firstProject(const std::vector<std::filesystem::path>& paths) {
    for (const std::filesystem::path& path : paths)
        if (path.extension() == ".tamber") return path;
    return std::nullopt;
}

} // namespace tamber
