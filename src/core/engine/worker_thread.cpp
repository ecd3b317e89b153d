/*
 * Runs one std::jthread per object: start launches prepare and then body on the new thread, and
 * stop signals body's stop token and waits for body to return.
 */
#include "core/engine/worker_thread.h"

namespace vel {

void WorkerThread::start(std::function<void()> prepare, std::function<void(std::stop_token)> body) {
    if (m_thread.joinable()) {
        return;
    }
    m_thread =
        std::jthread([prepare = std::move(prepare), body = std::move(body)](std::stop_token stop) {
            if (prepare) {
                prepare();
            }
            body(std::move(stop));
        });
}

void WorkerThread::stop() {
    if (!m_thread.joinable()) {
        return;
    }
    m_thread.request_stop();
    m_thread.join();
}

} // namespace vel
