// Fakes of the engine's output ports that record, in one shared log, what crossed them.
#pragma once

#include "core/engine/key_output.h"
#include "core/engine/pointer_injector.h"
#include "core/engine/program_launcher.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace vel::test {

// A mutex guards the lines because ports may be called from the player's worker thread. lines()
// returns a copy taken under the lock, so a test reads a stable snapshot.
class PortLog {
public:
    void add(std::string line) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class RecordingKeyOutput final : public KeyOutput {
public:
    explicit RecordingKeyOutput(PortLog& log) : m_log(log) {}
    // Code and action are written as decimal numbers, for example "key 4 1".
    void sendKeyState(std::uint8_t code, std::uint8_t action) override {
        m_log.add("key " + std::to_string(code) + " " + std::to_string(action));
    }
    void releaseAll() override { m_log.add("releaseAll"); }
    void sendConsumerUsage(std::uint16_t usage) override {
        char text[16];
        // The usage is written as four lowercase hex digits, so 0xcd becomes "consumer 00cd". A
        // uint16 never needs more than four digits, so the text fits the 16 bytes with its
        // terminator.
        std::snprintf(text, sizeof text, "consumer %04x", usage);
        m_log.add(text);
    }

private:
    PortLog& m_log;
};

class RecordingPointer final : public PointerInjector {
public:
    explicit RecordingPointer(PortLog& log) : m_log(log) {}
    void moveRelative(int dx, int dy) override {
        m_log.add("move " + std::to_string(dx) + " " + std::to_string(dy));
    }

private:
    PortLog& m_log;
};

class RecordingLauncher final : public ProgramLauncher {
public:
    explicit RecordingLauncher(PortLog& log) : m_log(log) {}
    void launch(HostProgram program) override {
        // Any program other than Calculator is logged as "launch terminal".
        m_log.add(program == HostProgram::Calculator ? "launch calculator" : "launch terminal");
    }

private:
    PortLog& m_log;
};

} // namespace vel::test
