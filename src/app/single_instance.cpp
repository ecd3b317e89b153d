#include "app/single_instance.h"

#include "core/driver/display_session.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace vel {
namespace {
constexpr int kConnectTimeoutMs = 1000;
const QByteArray kShowRequest = QByteArrayLiteral("show");
// Longer than a request line with a token may be: the sender is not one of ours.
constexpr qint64 kLongestRequest = 1024;

bool usableToken(const QByteArray& token) {
    return isActivationToken(
        std::string_view(token.constData(), static_cast<std::size_t>(token.size())));
}

} // namespace

QByteArray SingleInstance::activationToken() {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QByteArray token = qgetenv(name);
        if (usableToken(token)) {
            return token;
        }
    }
    return {};
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

QString SingleInstance::serverName() {
    // The abstract namespace is shared by every user of the machine: the user id and the
    // session's runtime folder keep one user's instance (or one test's) apart from another's.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(runtime, QCryptographicHash::Sha1).toHex().left(12));
    return QStringLiteral("%1.%2.%3").arg(QLatin1String(kBaseName)).arg(getuid()).arg(tag);
}

bool SingleInstance::askRunningInstanceToShow() {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    const QByteArray token = activationToken();
    socket.write(token.isEmpty() ? kShowRequest + '\n' : kShowRequest + ' ' + token + '\n');
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!m_server->listen(serverName())) {
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine(kLongestRequest).trimmed();
                    if (line == kShowRequest) {
                        emit showRequested({});
                    } else if (line.startsWith(kShowRequest + ' ')) {
                        const QByteArray token = line.mid(kShowRequest.size() + 1);
                        emit showRequested(usableToken(token) ? token : QByteArray());
                    }
                }
                if (socket->bytesAvailable() > kLongestRequest) {
                    socket->abort();
                }
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace vel
