// One running program per user: a listening socket in the abstract socket namespace (no stale
// socket file after a crash, no race between two starts; SingleInstanceSocket). A second start asks
// the first to show its window and ends, handing on the activation token its launcher gave it
// (XDG_ACTIVATION_TOKEN, or DESKTOP_STARTUP_ID), without which a Wayland compositor does not
// let the first raise its window. The request is one line: "show" or "show <token>".
#pragma once

#include "platform/linux/single_instance_socket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <map>
#include <string>

class QSocketNotifier;

namespace vel {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kBaseName = "CVEL_TamselApp";

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The server name: the base name made unique per user session.
    static QString serverName();

    // True when another instance runs and was asked to show itself.
    bool askRunningInstanceToShow();
    // The token of this start, empty when the launcher gave none or an unusable one.
    static QByteArray activationToken();
    // Starts listening; false when the name is taken.
    bool listen();

signals:
    // token: the asking start's activation token, or empty.
    void showRequested(const QByteArray& token);

private:
    void acceptConnections();
    void readConnection(int connection, QSocketNotifier* notifier);

    SingleInstanceSocket m_socket;
    QSocketNotifier* m_listening = nullptr;
    // Bytes of each open connection not yet ending in a line end.
    std::map<int, std::string> m_pending;
};

} // namespace vel
