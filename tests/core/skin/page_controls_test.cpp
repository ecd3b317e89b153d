/*
 * Checks which entry indices of the Main, Advanced, Macro and Lighting page layouts count as
 * clickable controls. Each case is checked two ways: isControlEntry must give the expected flag,
 * and controlOrNoHit must return a control's own index and kNoHit for anything else.
 */
#include "core/skin/page_controls.h"

#include "core/skin/skin_rect.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(PageControls, HeadingsLabelsAndPicturesAreNoControls) {
    // One case: a label for the trace, the layout, the entry index asked about and whether that
    // entry is expected to be a control.
    struct Case {
        const char* what;
        PageLayout layout;
        std::int32_t entry;
        bool control;
    };
    // Headings, labels, value readouts, swatches, pictures, strips and previews are expected to be
    // no controls, while buttons, bars, switches and sliders are. The last two cases show that
    // kNoHit and -1, which name no entry, also give false.
    const Case cases[] = {
        {"save", PageLayout::Main, 0, true},
        {"profiles heading", PageLayout::Main, 1, false},
        {"settings heading", PageLayout::Main, 8, false},
        {"factory", PageLayout::Main, 17, true},
        {"logo", PageLayout::Main, 20, true},
        {"mouse heading", PageLayout::Main, 21, false},
        {"mouse picture", PageLayout::Main, 22, false},
        {"hint strip", PageLayout::Main, 23, false},
        {"rows heading", PageLayout::Main, 24, false},
        {"first button row", PageLayout::Main, 25, true},
        {"pointer speed label", PageLayout::Advanced, 0, false},
        {"pointer speed bar", PageLayout::Advanced, 1, true},
        {"fire interval value", PageLayout::Advanced, 8, false},
        {"DPI switch", PageLayout::Advanced, 10, true},
        {"DPI swatch", PageLayout::Advanced, 20, false},
        {"DPI slider", PageLayout::Advanced, 30, true},
        {"groups heading", PageLayout::Macro, 0, false},
        {"record", PageLayout::Macro, 2, true},
        {"mode heading", PageLayout::Macro, 4, false},
        {"repeat", PageLayout::Macro, 6, true},
        {"times label", PageLayout::Macro, 7, false},
        {"press count", PageLayout::Macro, 10, false},
        {"lighting heading", PageLayout::Lighting, 0, false},
        {"breathing", PageLayout::Lighting, 1, true},
        {"preview", PageLayout::Lighting, 5, false},
        {"nothing under the pointer", PageLayout::Main, kNoHit, false},
        {"a negative index", PageLayout::Macro, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isControlEntry(c.layout, c.entry), c.control);
        // Here kNoHit is passed through as kNoHit, because it is not a control.
        EXPECT_EQ(controlOrNoHit(c.layout, c.entry), c.control ? c.entry : kNoHit);
    }
}

} // namespace
} // namespace vel
