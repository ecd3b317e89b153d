#include "app/exit_sequence_once.h"

#include <utility>

namespace vel {

ExitSequenceOnce::ExitSequenceOnce(std::function<void()> sequence)
    : m_sequence(std::move(sequence)) {}

void ExitSequenceOnce::run() {
    // call_once lets no caller return while another is inside the sequence.
    std::call_once(m_done, [this] {
        if (m_sequence) {
            m_sequence();
        }
    });
}

} // namespace vel
