/*
 * Decides whether a proposed group name can be saved, checking its rules in a fixed order so the
 * first failing rule gives the result. It also builds the refusal messages. Each message has two
 * texts: Turkish for language 0 and English for any other value.
 */
#include "core/macros/group_name.h"

#include "core/settings/text.h"

#include <string>

namespace vel {
namespace {

constexpr std::u16string_view kForbiddenUnits = u"<>:\"/\\|?*";

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A high unit followed by a low unit is a pair, and both are skipped. Any other surrogate unit is
// lone: D800 DC00 passes, DC00 D800 fails.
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
    // Emptiness is tested before length, and length before content, so an over-long name is
    // reported as TooLong even when it also holds "..".
    if (name.size() > kMaxGroupNameUnits) {
        return GroupNameCheck::TooLong;
    }
    if (name.find(u"..") != std::u16string_view::npos) {
        return GroupNameCheck::NotAFileName;
    }
    for (const char16_t unit : name) {
        // Units below 0x20 cover NUL and every other control character.
        if (unit < 0x20 || kForbiddenUnits.find(unit) != std::u16string_view::npos) {
            return GroupNameCheck::NotAFileName;
        }
    }
    const bool blankAtEnd = name.front() == u' ' || name.back() == u' ';
    // A quote counts only as a matching pair at both ends: "a" and 'a' are refused, while 'a" and
    // a lone quote pass this test.
    const bool quoted = name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"') &&
                        name.back() == name.front();
    if (blankAtEnd || quoted || hasLoneSurrogate(name)) {
        return GroupNameCheck::NotKeptByGroupList;
    }
    return GroupNameCheck::Valid;
}

std::u16string invalidGroupNameMessage(int language) {
    return language != 0 ? u"The name cannot contain \\ / : * ? \" < > | or \"..\"!"
                         : u"İsim \\ / : * ? \" < > | veya \"..\" içeremez!";
}

std::u16string unkeptGroupNameMessage(int language) {
    return language != 0 ? u"The name cannot begin or end with a blank or a quote!"
                         : u"İsim boşluk veya tırnak ile başlayamaz ya da bitemez!";
}

std::u16string tooLongGroupNameMessage(int language) {
    // The limit is formatted from kMaxGroupNameUnits, so the message follows the constant.
    const std::u16string limit = utf8ToUtf16(std::to_string(kMaxGroupNameUnits));
    return language != 0 ? u"The name can be at most " + limit + u" characters long!"
                         : u"İsim en fazla " + limit + u" karakter olabilir!";
}

std::u16string undecodableGroupNameMessage(int language) {
    return language != 0 ? u"The file name is not UTF-8 text, so it cannot name a group!"
                         : u"Dosya adı UTF-8 metni değil, bu yüzden grup adı olamaz!";
}

// Empty, NotAFileName and Valid all fall through to the general file-name message.
std::u16string refusedGroupNameMessage(GroupNameCheck check, int language) {
    switch (check) {
    case GroupNameCheck::NotKeptByGroupList:
        return unkeptGroupNameMessage(language);
    case GroupNameCheck::TooLong:
        return tooLongGroupNameMessage(language);
    case GroupNameCheck::Empty:
    case GroupNameCheck::NotAFileName:
    case GroupNameCheck::Valid:
        break;
    }
    return invalidGroupNameMessage(language);
}

} // namespace vel
