#include "core/macros/group_name.h"

namespace vel {
namespace {

constexpr std::u16string_view kForbiddenUnits = u"<>:\"/\\|?*";

} // namespace

GroupNameCheck checkGroupName(std::u16string_view name) {
    if (name.empty()) {
        return GroupNameCheck::Empty;
    }
    if (name.find(u"..") != std::u16string_view::npos) {
        return GroupNameCheck::NotAFileName;
    }
    for (const char16_t unit : name) {
        if (unit < 0x20 || kForbiddenUnits.find(unit) != std::u16string_view::npos) {
            return GroupNameCheck::NotAFileName;
        }
    }
    return GroupNameCheck::Valid;
}

std::u16string cutGroupName(std::u16string_view name) {
    return std::u16string(name.substr(0, kMaxGroupNameUnits));
}

std::u16string invalidGroupNameMessage(int language) {
    return language != 0 ? u"The name cannot contain \\ / : * ? \" < > | or \"..\"!"
                         : u"İsim \\ / : * ? \" < > | veya \"..\" içeremez!";
}

} // namespace vel
