// Linked into the start-up benchmark's programs (the window, the skin floor and an empty
// window): prints when the first frame of the watched window has been painted and handed to
// the display, and the resident memory once the program has settled, then ends the process.
// Adds nothing to the program itself: it watches from an application-wide event filter.
// With VEL_PROBE_VISIT_PAGES set, the window is first shown each of its pages, painted, and
// the memory read after that (a window without pages is read as it is).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Called once, when the first frame has been flushed: the mark an instruction count stops at
// (valgrind --tool=callgrind --dump-before=velFirstFrameReached).
extern "C" __attribute__((noinline)) void velFirstFrameReached() {
    asm volatile("");
}

namespace {

// Idle time after the first frame before the memory is read: what a program defers until
// after its first paint is counted too.
constexpr int kSettleMs = 1000;

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

class FirstFrameProbe final : public QObject {
public:
    FirstFrameProbe() { m_clock.start(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_painted) {
            return false;
        }
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget == nullptr || widget->objectName() != QLatin1String(VEL_PROBE_WINDOW)) {
            return false;
        }
        m_painted = true;
        m_window = const_cast<QWidget*>(widget);
        m_paintStart = m_clock.nsecsElapsed();
        // The frame is flushed in the same pass as its paint: the next turn of the event loop
        // comes after it.
        QTimer::singleShot(0, this, [this] {
            velFirstFrameReached();
            std::printf("first-frame app_ms=%.3f paint_start_ms=%.3f\n",
                        static_cast<double>(m_clock.nsecsElapsed()) / 1e6,
                        static_cast<double>(m_paintStart) / 1e6);
            std::fflush(stdout);
            visitPages();
            QTimer::singleShot(kSettleMs, this, [] {
                std::printf("resident kib=%ld\n", residentKiB());
                std::fflush(stdout);
                std::_Exit(0);
            });
        });
        return false;
    }

private:
    // Every page shown and painted once, the first one last, as a user looking through the
    // window would.
    void visitPages() {
        if (qEnvironmentVariableIsEmpty("VEL_PROBE_VISIT_PAGES") || m_window == nullptr) {
            return;
        }
        int visited = 0;
        for (const int page : {1, 2, 3, 0}) {
            if (QMetaObject::invokeMethod(m_window, "goToPage",
                                          Q_ARG(std::uint8_t, static_cast<std::uint8_t>(page)))) {
                m_window->repaint();
                QCoreApplication::processEvents();
                ++visited;
            }
        }
        std::printf("pages visited=%d\n", visited);
        std::fflush(stdout);
    }

    QPointer<QWidget> m_window;
    QElapsedTimer m_clock;
    qint64 m_paintStart = 0;
    bool m_painted = false;
};

void installProbe() {
    auto* probe = new FirstFrameProbe;
    probe->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
