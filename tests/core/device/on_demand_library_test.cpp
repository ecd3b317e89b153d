// The libraries loaded at their first use: each table is filled from the installed library
// (a function name the library lacks, or a wrong file name, fails here rather than at the
// first mouse or display a user has), and a library that is missing, or is not the one
// expected, gives a message that names it instead of a crash.

// Google Test before Xlib's headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "platform/linux/udev_library.h"
#include "platform/linux/xcb_library.h"
#include "platform/linux/xlib_library.h"
#include "platform/linux/xtest_library.h"

#include <functional>
#include <string>

namespace vel::platform {
namespace {

TEST(OnDemandLibraryTest, EveryTableIsFilledFromItsInstalledLibrary) {
    std::string error;
    const UdevLibrary* udev = udevLibrary(error);
    ASSERT_NE(udev, nullptr) << error;
    EXPECT_NE(udev->udev_monitor_receive_device, nullptr);
    const XlibLibrary* xlib = xlibLibrary(error);
    ASSERT_NE(xlib, nullptr) << error;
    EXPECT_NE(xlib->XkbSetDetectableAutoRepeat, nullptr);
    const XTestLibrary* xtest = xtestLibrary(error);
    ASSERT_NE(xtest, nullptr) << error;
    EXPECT_NE(xtest->XTestFakeRelativeMotionEvent, nullptr);
    const XcbLibrary* xcb = xcbLibrary(error);
    ASSERT_NE(xcb, nullptr) << error;
    EXPECT_NE(xcb->xcb_poll_for_event, nullptr);
    // A second call gives the same table: the library is opened once per process.
    EXPECT_EQ(udevLibrary(error), udev);
}

TEST(OnDemandLibraryTest, AMissingOrWrongLibraryIsNamedInTheError) {
    struct Case {
        const char* what;
        std::function<bool(std::string&)> load; // true when a table came back
        std::string expected;                   // a part of the error
    };
    const Case cases[] = {
        {"missing udev",
         [](std::string& e) { return loadUdevLibrary("libvel-gone.so.1", e).has_value(); },
         "cannot load libvel-gone.so.1 ("},
        {"missing Xlib",
         [](std::string& e) { return loadXlibLibrary("libvel-gone.so.6", e).has_value(); },
         "cannot load libvel-gone.so.6 ("},
        {"udev in XTest's place",
         [](std::string& e) { return loadXTestLibrary("libudev.so.1", e).has_value(); },
         "cannot load libudev.so.1: it has no XTestQueryExtension"},
        {"udev in XCB's place",
         [](std::string& e) { return loadXcbLibrary("libudev.so.1", e).has_value(); },
         "cannot load libudev.so.1: it has no xcb_connect"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(c.load(error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

} // namespace
} // namespace vel::platform
