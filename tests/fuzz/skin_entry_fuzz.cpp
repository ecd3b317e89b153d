// splitSkinValue on arbitrary values: seven fields whose text, with the commas put back, is
// the value again (nothing read past it, nothing lost), and the surplus-comma flag is right.
#include "core/settings/text.h"
#include "core/skin/skin_entry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string value =
        vel::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    const vel::SkinEntryFields f = vel::splitSkinValue(value);
    const auto commas = std::count(value.begin(), value.end(), u',');
    if (f.tooManyCommas != (commas > 6)) {
        std::abort();
    }
    std::size_t last = 0;
    for (std::size_t k = 0; k < f.fields.size(); ++k) {
        if (!f.fields[k].empty()) {
            last = k;
        }
    }
    std::u16string joined = f.fields[0];
    const std::size_t used = std::min<std::size_t>(static_cast<std::size_t>(commas), 6);
    for (std::size_t k = 1; k <= used; ++k) {
        joined += u',';
        joined += f.fields[k];
    }
    if (joined != value || last > used) {
        std::abort();
    }
    return 0;
}
