/*
 * The program's first start listens on a per-user abstract socket name; a later start sends it one
 * request line, and the first emits showRequested for each line it reads. askRunningInstanceToShow
 * and listen both take that name from serverName, so both starts must see the same user id and
 * XDG_RUNTIME_DIR to meet. Each accepted connection has an entry in m_pending, keyed by its
 * descriptor, holding the bytes that do not yet end in a newline, and its own read notifier. The
 * destructor closes every connection still in m_pending.
 */
#include "app/single_instance.h"

#include "core/driver/display_session.h"

#include <QCryptographicHash>
#include <QSocketNotifier>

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
    // XDG_ACTIVATION_TOKEN is tried first; DESKTOP_STARTUP_ID counts only when the first is unset
    // or fails isActivationToken.
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QByteArray token = qgetenv(name);
        if (usableToken(token)) {
            return token;
        }
    }
    return {};
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    // A connection leaves m_pending only when its read reports Ended, so these are the descriptors
    // still open; their notifiers are children of this object.
    for (const auto& [connection, bytes] : m_pending) {
        ::close(connection);
    }
}

QString SingleInstance::serverName() {
    // The abstract namespace is shared by every user of the machine: the user id and the
    // session's runtime folder keep one user's instance (or one test's) apart from another's.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Only 12 hex digits of the folder's SHA-1 are kept; for user 1000 the name is kBaseName,
    // ".1000." and those 12 digits. Starts of one user that all lack the variable share one name.
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(runtime, QCryptographicHash::Sha1).toHex().left(12));
    return QStringLiteral("%1.%2.%3").arg(QLatin1String(kBaseName)).arg(getuid()).arg(tag);
}

bool SingleInstance::askRunningInstanceToShow() {
    const QByteArray token = activationToken();
    // The trailing newline ends the line that readConnection splits on.
    const QByteArray request =
        token.isEmpty() ? kShowRequest + '\n' : kShowRequest + ' ' + token + '\n';
    return SingleInstanceSocket::send(serverName().toStdString(), request.toStdString(),
                                      kConnectTimeoutMs);
}

bool SingleInstance::listen() {
    if (!m_socket.listen(serverName().toStdString())) {
        return false;
    }
    // The notifier fires when a connection waits on the listening socket; parenting it to this
    // object ties its life to this object.
    m_listening = new QSocketNotifier(m_socket.fd(), QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections() {
    // Accepts until accept returns a negative value, so several connections that arrived before
    // one notification are all taken in one call.
    for (int connection = m_socket.accept(); connection >= 0; connection = m_socket.accept()) {
        // Creates the empty buffer; readConnection returns at once for a descriptor without one,
        // so this must come before the first read.
        m_pending[connection];
        auto* notifier = new QSocketNotifier(connection, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, connection, notifier] { readConnection(connection, notifier); });
        // Bytes may have come with the connection itself.
        readConnection(connection, notifier);
    }
}

void SingleInstance::readConnection(int connection, QSocketNotifier* notifier) {
    const auto found = m_pending.find(connection);
    if (found == m_pending.end()) {
        return;
    }
    // readLines appends whole lines here and keeps a partial line in the connection's buffer; a
    // line longer than the limit is dropped below.
    std::vector<std::string> lines;
    const auto state = SingleInstanceSocket::readLines(connection, found->second, lines,
                                                       static_cast<std::size_t>(kLongestRequest));
    // The notifier is deleted later rather than at once because this call can run inside that
    // notifier's own activated signal. Lines read before the end are still handled below.
    if (state == SingleInstanceSocket::ReadState::Ended) {
        m_pending.erase(found);
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(connection);
    }
    for (const std::string& read : lines) {
        if (read.size() > static_cast<std::size_t>(kLongestRequest)) {
            continue;
        }
        // trimmed also drops a carriage return. "show" asks with no token; "show abc" passes "abc"
        // when usable and an empty token otherwise; any other line is ignored.
        const QByteArray line = QByteArray::fromStdString(read).trimmed();
        if (line == kShowRequest) {
            emit showRequested({});
        } else if (line.startsWith(kShowRequest + ' ')) {
            const QByteArray token = line.mid(kShowRequest.size() + 1);
            emit showRequested(usableToken(token) ? token : QByteArray());
        }
    }
}

} // namespace vel
