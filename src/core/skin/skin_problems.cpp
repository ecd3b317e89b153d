/*
 * Counts malformed skin entries per file through handlers that the loaders call, then builds one
 * message from those counts. Each handler captures this object and its file's path, so the counts
 * gather in m_files in the order each file first reported a problem.
 */
#include "core/skin/skin_problems.h"

#include "core/settings/messages.h"
#include "core/settings/text.h"

namespace vel {

SkinMalformedHandler SkinProblems::handlerFor(const std::filesystem::path& file) {
    // The lambda keeps a pointer to this object and a copy of the path. A file's first malformed
    // entry adds a row with count 1, and later entries raise that row, so each file has one row.
    return [this, file] {
        for (auto& [known, count] : m_files) {
            if (known == file) {
                ++count;
                return;
            }
        }
        m_files.emplace_back(file, 1);
    };
}

std::u16string SkinProblems::message(int language) const {
    std::u16string text = messageText(MessageId::SkinFileMalformed, language);
    for (const auto& [file, count] : m_files) {
        text += u"\n";
        text += utf8ToUtf16(file.filename().string());
        text += u": ";
        text += formatDecimal(count);
        // Language 1 takes the English suffix, singular only for a count of 1; any other value
        // takes the other text whatever the count.
        if (language == 1) {
            text += count == 1 ? u" malformed entry" : u" malformed entries";
        } else {
            text += u" hatalı girdi";
        }
    }
    return text;
}

} // namespace vel
