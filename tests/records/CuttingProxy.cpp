/*
 * Runs a background thread that accepts loopback connections on a port the system picks, opens a
 * matching connection to the server port for each one, and copies bytes both ways using poll.
 * Before it forwards a chunk, it checks under the mutex whether the pattern set by cutWhen appears
 * in the chosen direction. If it does, it closes both sockets of that pair instead of forwarding,
 * disarms, and records the cut for hasCut. The destructor sets the stop flag and joins the thread.
 * The 50 ms poll timeout bounds how long that wait lasts.
 */
#include "CuttingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace {

// Port 0 asks the system for any free port; the constructor reads the real one back afterwards.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// send may write only part of the buffer, so it loops until every byte is out. MSG_NOSIGNAL turns
// a write to a closed peer into an error return instead of a SIGPIPE. A zero or negative result
// ends the loop with false.
bool sendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Side 0 is the client socket and side 1 the server socket; tail uses the same indexes.
struct Pair
{
    int client = -1;
    int server = -1;
    QByteArray tail[2]; // the last bytes seen each way, for patterns split between reads
};

} // namespace

CuttingProxy::CuttingProxy(quint16 serverPort) : m_serverPort(serverPort)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    // After binding to port 0, getsockname fills a with the port the system chose, which port()
    // reports.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listen, 8) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("proxy cannot listen");
    m_port = ntohs(a.sin_port);
    // The thread starts last, so run() sees a listening socket and a set port.
    m_thread = std::thread([this] { run(); });
}

// run() checks m_stop once per round, so join waits at most about one 50 ms poll. The listen
// socket is closed only after the thread has stopped polling it.
CuttingProxy::~CuttingProxy()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
}

// Re-arming clears m_cut, so hasCut reports only on the most recently armed cut.
void CuttingProxy::cutWhen(Direction direction, const QByteArray& pattern)
{
    std::lock_guard lock(m_mutex);
    m_direction = direction;
    m_pattern = pattern;
    m_armed = true;
    m_cut = false;
}

bool CuttingProxy::hasCut() const
{
    std::lock_guard lock(m_mutex);
    return m_cut;
}

void CuttingProxy::run()
{
    std::vector<Pair> pairs;
    // drop closes both ends and erases the pair, which shifts every later pair down by one. That
    // is why the loop below stops its round after a drop: the fds indexes no longer match.
    auto drop = [&](size_t i) {
        ::close(pairs[i].client);
        ::close(pairs[i].server);
        pairs.erase(pairs.begin() + qsizetype(i));
    };
    while (!m_stop) {
        // fds[0] is the listener; pair i sits at 1 + 2i (client) and 2 + 2i (server).
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
        for (const Pair& p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        // On a timeout or an error, the loop only rechecks m_stop.
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            // While refusing, the client is accepted and closed at once, so it sees the connection
            // drop rather than a refusal.
            if (client >= 0 && m_refuse) {
                ::close(client);
            } else if (client >= 0) {
                const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                const sockaddr_in a = loopback(m_serverPort);
                // connect blocks. If the server is not reachable, the client is closed and no pair
                // is kept.
                if (::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
                    pairs.push_back({client, server, {}});
                } else {
                    ::close(server);
                    ::close(client);
                }
            }
        }
        // Walk the pairs as they were polled; a dropped pair ends this round.
        for (size_t i = 0; i < pairs.size(); ++i) {
            const size_t at = 1 + 2 * i;
            if (at + 1 >= fds.size()) // accepted after the poll
                break;
            bool dropped = false;
            for (int side = 0; side < 2 && !dropped; ++side) {
                // POLLHUP and POLLERR also go to recv, which then returns 0 or less and drops the
                // pair.
                if (!(fds[at + side].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                Pair& p = pairs[i];
                const int from = side == 0 ? p.client : p.server;
                const int to = side == 0 ? p.server : p.client;
                char buffer[65536];
                const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    drop(i);
                    dropped = true;
                    break;
                }
                const QByteArray chunk(buffer, n);
                // Prefixing the tail finds a pattern split across two reads. For example, with
                // pattern "ABCD", reads "xxAB" then "CDyy": after the first read the tail keeps
                // "xAB" (size − 1 = 3 bytes), so seen is "xABCDyy" and contains it.
                const QByteArray seen = p.tail[side] + chunk;
                {
                    std::lock_guard lock(m_mutex);
                    const Direction d = side == 0 ? Direction::ToServer : Direction::ToClient;
                    if (m_armed && d == m_direction && seen.contains(m_pattern)) {
                        m_armed = false;
                        m_cut = true;
                        drop(i);
                        dropped = true;
                        break;
                    }
                    // size − 1 bytes are enough, because a complete match would already have been
                    // caught in this chunk. An empty pattern keeps no tail.
                    p.tail[side] = seen.right(qMax<qsizetype>(0, m_pattern.size() - 1));
                }
                // Only the new chunk is forwarded, never the tail, and this happens outside the
                // lock.
                if (!sendAll(to, chunk.constData(), chunk.size())) {
                    drop(i);
                    dropped = true;
                }
            }
            if (dropped)
                break;
        }
    }
    // Once stopping, every pair still open is closed.
    while (!pairs.empty())
        drop(0);
}
