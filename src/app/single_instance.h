// One running program per user: a local server in the abstract socket namespace (no stale
// socket file after a crash, no race between two starts). A second start asks the first to
// show its window and ends.
#pragma once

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
    // Starts listening; false when the name is taken.
    bool listen();

signals:
    void showRequested();

private:
    QLocalServer* m_server = nullptr;
};

} // namespace vel
