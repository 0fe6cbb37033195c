#include "ui/shell/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace tamber {

namespace {

const QByteArray acknowledgement = "ok\n";

} // namespace

QString SingleInstance::defaultPath() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("tamber-%1").arg(::getuid()));
}

SingleInstance::SingleInstance(QString path, QObject* parent) : QObject(parent), path_(std::move(path)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::serve);
}

bool SingleInstance::handOver(const QString& path, const std::vector<std::filesystem::path>& files, int waitMs) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(waitMs)) return false;
    QByteArray message;
    for (const std::filesystem::path& file : files) {
        // A line break inside a name would split it: such a path cannot be handed over.
        if (file.native().find('\n') != std::string::npos) continue;
        message += QByteArray::fromStdString(file.native()) + '\n';
    }
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(waitMs)) return false;
    QByteArray answer;
    while (answer.size() < acknowledgement.size()) {
        if (!socket.waitForReadyRead(waitMs)) return false;
        answer += socket.readAll();
    }
    return answer.startsWith(acknowledgement);
}

bool SingleInstance::listen() {
    // Called only after handOver found nobody answering, so a socket file still there is stale.
    QLocalServer::removeServer(path_);
    return server_.listen(path_);
}

void SingleInstance::serve() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // The list is complete at its empty line; until then the bytes wait in the socket.
            const QByteArray pending = socket->peek(socket->bytesAvailable());
            if (!pending.startsWith('\n') && !pending.contains("\n\n")) return;
            const QByteArray list = socket->read(pending.indexOf(pending.startsWith('\n') ? "\n" : "\n\n") + 1);
            std::vector<std::filesystem::path> files;
            for (const QByteArray& line : list.split('\n'))
                if (!line.isEmpty()) files.emplace_back(line.toStdString());
            socket->write(acknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            emit received(files);
        });
    }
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
