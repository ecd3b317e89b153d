#include "core/macros/group_name.h"

namespace vel {
namespace {

constexpr std::u16string_view kForbiddenUnits = u"<>:\"/\\|?*";

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool hasLoneSurrogate(std::u16string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (isHighSurrogate(name[i]) && i + 1 < name.size() && isLowSurrogate(name[i + 1])) {
            ++i;
        } else if (isHighSurrogate(name[i]) || isLowSurrogate(name[i])) {
            return true;
        }
    }
    return false;
}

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
    const bool blankAtEnd = name.front() == u' ' || name.back() == u' ';
    const bool quoted = name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"') &&
                        name.back() == name.front();
    if (blankAtEnd || quoted || hasLoneSurrogate(name)) {
        return GroupNameCheck::NotKeptByGroupList;
    }
    return GroupNameCheck::Valid;
}

std::u16string cutGroupName(std::u16string_view name) {
    auto cut = name.substr(0, kMaxGroupNameUnits);
    // A cut between the halves of a surrogate pair would leave half a character.
    if (cut.size() < name.size() && !cut.empty() && isHighSurrogate(cut.back())) {
        cut.remove_suffix(1);
    }
    return std::u16string(cut);
}

std::u16string invalidGroupNameMessage(int language) {
    return language != 0 ? u"The name cannot contain \\ / : * ? \" < > | or \"..\"!"
                         : u"İsim \\ / : * ? \" < > | veya \"..\" içeremez!";
}

std::u16string unkeptGroupNameMessage(int language) {
    return language != 0 ? u"The name cannot begin or end with a blank or a quote!"
                         : u"İsim boşluk veya tırnak ile başlayamaz ya da bitemez!";
}

std::u16string refusedGroupNameMessage(GroupNameCheck check, int language) {
    return check == GroupNameCheck::NotKeptByGroupList ? unkeptGroupNameMessage(language)
                                                       : invalidGroupNameMessage(language);
}

} // namespace vel
