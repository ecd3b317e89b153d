/*
 * These tests check that the tracing wrappers for the pointer and the launcher write one line per
 * call to the trace and then pass the same call on to the port behind them. A fixed clock and
 * recording fakes let the trace text and the passed-on calls be compared exactly. With a null port
 * behind them, the wrappers still write the trace and pass nothing on.
 */
#include "core/engine/tracing_pointer_injector.h"
#include "core/engine/tracing_program_launcher.h"

#include "recording_ports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace vel {
namespace {

using ::testing::ElementsAre;

TEST(TracingPorts, WriteTheTraceLineThenPassOn) {
    std::ostringstream text;
    // The clock always reads 1.5 s, so every line starts with "+1.500".
    TraceWriter trace(text, [] { return std::chrono::milliseconds(1500); });
    test::PortLog log;
    test::RecordingPointer pointer(log);
    test::RecordingLauncher launcher(log);
    TracingPointerInjector tracedPointer(trace, &pointer);
    TracingProgramLauncher tracedLauncher(trace, &launcher);
    tracedPointer.moveRelative(10, 0);
    tracedPointer.moveRelative(0, -255);
    tracedLauncher.launch(HostProgram::Calculator);
    tracedLauncher.launch(HostProgram::Terminal);
    // Move offsets carry an explicit sign, including "+0", while the fakes behind them log plain
    // numbers.
    EXPECT_EQ(text.str(), "+1.500 move +10 +0\n"
                          "+1.500 move +0 -255\n"
                          "+1.500 launch calculator\n"
                          "+1.500 launch terminal\n");
    EXPECT_THAT(log.lines(),
                ElementsAre("move 10 0", "move 0 -255", "launch calculator", "launch terminal"));

    // With the simulated mouse there is nothing behind them: only the trace.
    TracingPointerInjector traceOnly(trace, nullptr);
    // With a null target only the trace is written: the log stays at its four earlier lines.
    TracingProgramLauncher launchTraceOnly(trace, nullptr);
    traceOnly.moveRelative(-1, 1);
    launchTraceOnly.launch(HostProgram::Calculator);
    EXPECT_EQ(log.lines().size(), 4u);
}

} // namespace
} // namespace vel
