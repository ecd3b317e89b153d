#include "app/wayland_connection_loss.h"

#include <atomic>
#include <utility>

namespace vel {
namespace {

// Read by whichever of Qt's threads logs; set and cleared on the main thread, from before the
// first window to after the event loop.
std::atomic<const std::function<void()>*> g_lastWords{nullptr};
std::atomic<QtMessageHandler> g_previous{nullptr};

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (WaylandConnectionLoss::isLossWarning(type, text)) {
        if (const std::function<void()>* lastWords = g_lastWords.load()) {
            (*lastWords)();
        }
    }
    if (const QtMessageHandler previous = g_previous.load()) {
        previous(type, context, text);
    }
}

} // namespace

bool WaylandConnectionLoss::isLossWarning(QtMsgType type, const QString& text) {
    // "The Wayland connection broke. Did the Wayland compositor die?" and "The Wayland
    // connection experienced a fatal error: ...".
    return type == QtWarningMsg && text.startsWith(QLatin1String("The Wayland connection "));
}

WaylandConnectionLoss::WaylandConnectionLoss(std::function<void()> lastWords)
    : m_lastWords(std::move(lastWords)) {
    g_lastWords.store(&m_lastWords);
    m_previous = qInstallMessageHandler(onMessage);
    g_previous.store(m_previous);
}

WaylandConnectionLoss::~WaylandConnectionLoss() {
    g_lastWords.store(nullptr);
    qInstallMessageHandler(m_previous);
}

} // namespace vel
