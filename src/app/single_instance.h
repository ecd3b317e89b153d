// One running program per user: a local server in the abstract socket namespace (no stale
// socket file after a crash, no race between two starts). A second start asks the first to
// show its window and ends, handing on the activation token its launcher gave it
// (XDG_ACTIVATION_TOKEN, or DESKTOP_STARTUP_ID), without which a Wayland compositor does not
// let the first raise its window. The request is one line: "show" or "show <token>".
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

namespace vel {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kBaseName = "CVEL_TamselApp";

    explicit SingleInstance(QObject* parent = nullptr);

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
    QLocalServer* m_server = nullptr;
};

} // namespace vel
