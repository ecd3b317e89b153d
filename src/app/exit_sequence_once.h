// The exit sequence (the mouse's close report, the pointer speed put back) runs once per
// process, whichever way the program ends: "Exit Driver", a signal, the mouse removed, or the
// display connection lost, which Qt may report from two of its threads at once. A caller that
// comes while another runs the sequence waits until it is done, so that no thread that ends
// the process right after its call cuts the sequence short.
#pragma once

#include <functional>
#include <mutex>

namespace vel {

class ExitSequenceOnce {
public:
    explicit ExitSequenceOnce(std::function<void()> sequence);

    // Runs the sequence on the first call, from any thread; returns when it has been run.
    void run();

private:
    std::function<void()> m_sequence;
    std::once_flag m_done;
};

} // namespace vel
