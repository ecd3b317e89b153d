// The socket one running program listens on so a second start can find it: a stream socket in
// the abstract namespace of AF_UNIX, which leaves no file behind after a crash (nothing stale
// to clean up) and whose name is taken atomically by bind, so two starts cannot both listen.
// Requests are lines of text; a connection sends one or more and closes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vel {

class SingleInstanceSocket {
public:
    SingleInstanceSocket() = default;
    ~SingleInstanceSocket();
    SingleInstanceSocket(const SingleInstanceSocket&) = delete;
    SingleInstanceSocket& operator=(const SingleInstanceSocket&) = delete;

    // Binds and listens (non-blocking); false when the name is taken or no socket is had.
    bool listen(const std::string& name);
    // The listening descriptor to watch for readability, -1 before listen.
    int fd() const noexcept { return m_fd; }
    // One waiting connection (non-blocking, close-on-exec) of a peer running as this user, -1
    // when none waits; connections of other users are closed unread.
    int accept() const;

    // Connects to a listener and writes the request, each step within timeoutMs; false when
    // nobody listens under the name, the listener runs as another user (it is sent nothing), or
    // the request could not be handed over.
    static bool send(const std::string& name, const std::string& request, int timeoutMs);

    enum class ReadState { Open, Ended };
    // Reads what a connection has (non-blocking) into pending and moves each complete line,
    // without its end, to lines. Ended when the peer closed or failed, or when more than
    // longest bytes wait without a line end (not one of ours): the caller closes it then.
    static ReadState readLines(int connection, std::string& pending,
                               std::vector<std::string>& lines, std::size_t longest);

private:
    int m_fd = -1;
};

} // namespace vel
