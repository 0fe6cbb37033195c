#include "ui/shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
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

bool SingleInstance::handOver(const QString& path, const QStringList& files, int waitMs) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(waitMs)) return false;
    QByteArray message;
    for (const QString& file : files) message += file.toUtf8() + '\n';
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
            QStringList files;
            for (const QByteArray& line : list.split('\n'))
                if (!line.isEmpty()) files << QString::fromUtf8(line);
            socket->write(acknowledgement);
            socket->flush();
            socket->disconnectFromServer();
            emit received(files);
        });
    }
}

QStringList absolutePaths(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments) paths << QFileInfo(argument).absoluteFilePath();
    return paths;
}

QString firstProject(const QStringList& paths) {
    for (const QString& path : paths)
        if (QFileInfo(path).suffix() == QLatin1String("tamber")) return path;
    return {};
}

} // namespace tamber
