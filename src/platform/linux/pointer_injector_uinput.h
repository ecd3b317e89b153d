// Pointer moves through a virtual input device of the kernel (/dev/uinput); works under any
// display server, where the user may write /dev/uinput.
#pragma once

#include "core/engine/pointer_injector.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace vel::platform {

class PointerInjectorUinput final : public PointerInjector {
public:
    // Creates the virtual pointer; nullptr when the node cannot be opened or set up.
    static std::unique_ptr<PointerInjectorUinput>
    open(const std::filesystem::path& node = "/dev/uinput");
    ~PointerInjectorUinput() override;

    PointerInjectorUinput(const PointerInjectorUinput&) = delete;
    PointerInjectorUinput& operator=(const PointerInjectorUinput&) = delete;

    void moveRelative(int dx, int dy) override;

private:
    explicit PointerInjectorUinput(int fd);

    std::mutex m_writeMutex;
    int m_fd;
};

} // namespace vel::platform
