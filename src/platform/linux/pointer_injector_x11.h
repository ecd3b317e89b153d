// Pointer moves through the XTest extension of the X server.
#pragma once

#include "core/engine/pointer_injector.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vel::platform {

class PointerInjectorX11 final : public PointerInjector {
public:
    // Checks once that the display (empty: $DISPLAY) opens and offers XTest.
    static std::unique_ptr<PointerInjectorX11> open(const std::string& displayName = {});
    ~PointerInjectorX11() override;

    PointerInjectorX11(const PointerInjectorX11&) = delete;
    PointerInjectorX11& operator=(const PointerInjectorX11&) = delete;

    // Each calling thread gets its own display connection, opened on its first move, so Xlib
    // needs no locking. A lost server ends the moves instead of the process.
    void moveRelative(int dx, int dy) override;

    struct Connection;

private:
    explicit PointerInjectorX11(std::string displayName);
    Connection& connectionOfThisThread();

    std::string m_displayName;
    // Guards the map only; each connection is used by its own thread. Closed on destruction,
    // when the threads that moved are done with it.
    std::mutex m_connectionsMutex;
    std::map<std::thread::id, std::unique_ptr<Connection>> m_connections;
};

} // namespace vel::platform
