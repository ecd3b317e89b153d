#include "platform/linux/single_instance_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace vel {
namespace {

// An abstract address: a leading zero byte, then the name, its length given by the address
// length (no terminating zero), as other local-socket users of the same name expect.
bool abstractAddress(const std::string& name, sockaddr_un& address, socklen_t& length) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.empty() || name.size() + 1 > sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return true;
}

// Waits for events on fd until the deadline; false on time out or error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return (watched.revents & (POLLERR | POLLNVAL)) == 0 && (watched.revents & events) != 0;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// The abstract namespace has no file permissions: any user of the machine can bind or connect
// to a name. Only a peer running as this user is one of ours; a request from another user is
// dropped, and a listener of another user never gets the activation token.
bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials && credentials.uid == ::getuid();
}

} // namespace

SingleInstanceSocket::~SingleInstanceSocket() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool SingleInstanceSocket::listen(const std::string& name) {
    sockaddr_un address{};
    socklen_t length = 0;
    if (m_fd >= 0 || !abstractAddress(name, address, length)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

int SingleInstanceSocket::accept() const {
    if (m_fd < 0) {
        return -1;
    }
    for (;;) {
        const int connection = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection >= 0 && !peerIsThisUser(connection)) {
            ::close(connection);
            continue;
        }
        if (connection >= 0 || errno != EINTR) {
            return connection;
        }
    }
}

bool SingleInstanceSocket::send(const std::string& name, const std::string& request,
                                int timeoutMs) {
    sockaddr_un address{};
    socklen_t length = 0;
    if (!abstractAddress(name, address, length)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    if (!connected && (errno == EAGAIN || errno == EINPROGRESS)) {
        // The listener's queue is full: it is busy, not gone.
        int error = 0;
        socklen_t size = sizeof error;
        connected = waitFor(fd, POLLOUT, deadline) &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    connected = connected && peerIsThisUser(fd);
    std::size_t written = 0;
    while (connected && written < request.size()) {
        const ssize_t n =
            ::send(fd, request.data() + written, request.size() - written, MSG_NOSIGNAL);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            connected = waitFor(fd, POLLOUT, deadline);
        } else {
            connected = false;
        }
    }
    ::close(fd);
    return connected;
}

SingleInstanceSocket::ReadState SingleInstanceSocket::readLines(int connection,
                                                                std::string& pending,
                                                                std::vector<std::string>& lines,
                                                                std::size_t longest) {
    char buffer[512];
    for (;;) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end = pending.find('\n'); end != std::string::npos;
                 end = pending.find('\n')) {
                lines.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
            if (pending.size() > longest) {
                return ReadState::Ended;
            }
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return ReadState::Open;
        } else {
            return ReadState::Ended;
        }
    }
}

} // namespace vel
