#include "core/settings/ini_file.h"

#include "core/settings/ini_document.h"
#include "core/settings/ini_read_scope.h"
#include "core/settings/ini_transaction.h"
#include "core/settings/text.h"

#include <chrono>
#include <mutex>

namespace vel {

// The last parse of the file and the version it came from. Copies of an IniFile share it.
struct IniFile::Cache {
    std::mutex mutex;
    std::shared_ptr<const IniDocument> document;
    DataFileIdentity identity;
};

namespace {

// File times come from a coarse clock, and a freed inode may be used again: a file changed
// twice within one tick can look unchanged. A parse counts as current only when the file had
// not changed for this long before it was read, so any later change shows in its times.
constexpr std::int64_t kSettledNs = 2'000'000'000;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool settled(const DataFileIdentity& identity, std::int64_t readAtNs) {
    return readAtNs - identity.modifiedNs > kSettledNs &&
           readAtNs - identity.changedNs > kSettledNs;
}

const std::shared_ptr<const IniDocument>& emptyDocument() {
    static const auto empty = std::make_shared<const IniDocument>();
    return empty;
}

} // namespace

IniFile::IniFile(std::filesystem::path path)
    : m_path(std::move(path)), m_cache(std::make_shared<Cache>()) {}

std::shared_ptr<const IniDocument> IniFile::document() const {
    if (m_pinned) {
        return m_pinned;
    }
    if (const IniTransaction* edit = IniTransaction::openOn(m_path)) {
        return edit->snapshot();
    }
    if (auto parse = IniReadScope::documentOf(m_path)) {
        return parse;
    }
    const auto status = statDataFile(m_path);
    if (status.state != DataFileState::Regular) {
        return emptyDocument();
    }
    {
        const std::lock_guard guard(m_cache->mutex);
        if (m_cache->document && m_cache->identity == status.identity) {
            return m_cache->document;
        }
    }
    const std::int64_t readAt = nowNs();
    auto contents = readDataFile(m_path);
    if (contents.status.state != DataFileState::Regular) {
        return emptyDocument();
    }
    auto parsed = std::make_shared<const IniDocument>(IniDocument::parse(contents.bytes));
    const std::lock_guard guard(m_cache->mutex);
    m_cache->document = settled(contents.status.identity, readAt) ? parsed : nullptr;
    m_cache->identity = contents.status.identity;
    return parsed;
}

std::u16string IniFile::readString(std::u16string_view section, std::u16string_view key,
                                   std::size_t maxUnits) const {
    const auto doc = document();
    const auto value = doc->value(section, key);
    return value ? std::u16string(value->substr(0, maxUnits)) : std::u16string();
}

std::int32_t IniFile::readInt(std::u16string_view section, std::u16string_view key,
                              std::size_t maxUnits) const {
    return parseWtoi(readString(section, key, maxUnits));
}

bool IniFile::writeString(std::u16string_view section, std::u16string_view key,
                          std::u16string_view value) {
    IniTransaction edit(m_path);
    return edit.setValue(section, key, value) && edit.commit();
}

bool IniFile::writeInt(std::u16string_view section, std::u16string_view key, std::int64_t value) {
    return writeString(section, key, formatDecimal(value));
}

std::vector<std::u16string> IniFile::sectionNames() const {
    return document()->sectionNames();
}

std::vector<std::u16string> IniFile::keyNames(std::u16string_view section) const {
    return document()->keyNames(section);
}

IniFile IniFile::snapshot() const {
    IniFile pinned(m_path);
    if (const IniTransaction* edit = IniTransaction::openOn(m_path)) {
        pinned.m_pinned = edit->snapshot();
    } else {
        pinned.m_pinned = document();
    }
    return pinned;
}

DataFileStatus IniFile::status() const {
    return statDataFile(m_path);
}

} // namespace vel
