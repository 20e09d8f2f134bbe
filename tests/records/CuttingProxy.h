#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <thread>

// A TCP relay on loopback between the program and a database server, which cuts the connection
// at a chosen moment: when a byte pattern is about to pass in the chosen direction, both ends are
// closed instead of passing it on. That is how a network failure looks from either side.
class CuttingProxy
{
public:
    enum class Direction
    {
        ToServer,
        ToClient
    };

    explicit CuttingProxy(quint16 serverPort);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    quint16 port() const { return m_port; }

    // Arms one cut.
    void cutWhen(Direction direction, const QByteArray& pattern);
    // Whether the armed cut has happened.
    bool hasCut() const;
    // While set, new connections are closed at once: the server seems away.
    void refuseNewConnections(bool refuse) { m_refuse = refuse; }

private:
    void run();

    int m_listen = -1;
    quint16 m_port = 0;
    quint16 m_serverPort = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_refuse{false};
    mutable std::mutex m_mutex;
    bool m_armed = false;
    bool m_cut = false;
    Direction m_direction = Direction::ToClient;
    QByteArray m_pattern;
    std::thread m_thread;
};
