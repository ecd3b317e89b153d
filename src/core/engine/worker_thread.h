// One engine worker's thread: started once with a set-up step and a body that runs until its
// stop token is signalled, stopped and joined by stop() or on destruction.
#pragma once

#include <functional>
#include <stop_token>
#include <thread>

namespace vel {

class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread() { stop(); }

    // prepare (may be empty) runs first on the new thread, then body. A second start while
    // the thread runs is ignored.
    void start(std::function<void()> prepare, std::function<void(std::stop_token)> body);
    // Requests the stop and joins. Safe to call twice.
    void stop();
    bool running() const { return m_thread.joinable(); }

private:
    std::jthread m_thread;
};

} // namespace vel
