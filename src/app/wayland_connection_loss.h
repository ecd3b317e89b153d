// Qt's Wayland client ends the process with _exit(1) as soon as one of its threads finds the
// connection to the compositor broken (the compositor ended or dropped the program), right
// after a warning: no destructor, no atexit handler runs. The warning is the program's last
// chance, and it comes from the main thread and from Qt's frame-event thread alike, often
// both at once. While a WaylandConnectionLoss exists, that warning runs `lastWords` in the
// thread that prints it, before the warning goes on to the handler that was installed before.
// `lastWords` must be safe to call from any thread and twice at once (ExitSequenceOnce is).
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace vel {

class WaylandConnectionLoss {
public:
    explicit WaylandConnectionLoss(std::function<void()> lastWords);
    ~WaylandConnectionLoss();
    WaylandConnectionLoss(const WaylandConnectionLoss&) = delete;
    WaylandConnectionLoss& operator=(const WaylandConnectionLoss&) = delete;

    // True for the warning Qt prints before it ends a Wayland client.
    static bool isLossWarning(QtMsgType type, const QString& text);

private:
    std::function<void()> m_lastWords;
    QtMessageHandler m_previous = nullptr;
};

} // namespace vel
