#include "core/settings/ini_transaction.h"

#include "core/settings/data_file.h"

#include <map>

namespace vel {

struct IniTransaction::State {
    std::filesystem::path path;
    // Shared with the snapshots taken of it (IniFile::snapshot), so a snapshot costs no copy;
    // a change while one is still held copies it first, and the snapshot keeps its version.
    std::shared_ptr<IniDocument> document = std::make_shared<IniDocument>();
    std::string error;
    bool writable = true;
    bool changed = false;
};

namespace {

// The outer transactions this thread has open, by lock path (the file's real place).
std::map<std::filesystem::path, IniTransaction*>& openTransactions() {
    thread_local std::map<std::filesystem::path, IniTransaction*> open;
    return open;
}

} // namespace

IniTransaction::IniTransaction(const std::filesystem::path& path)
    : m_key(DataFileLock::lockPathFor(path)), m_lock(path) {
    auto& open = openTransactions();
    if (const auto it = open.find(m_key); it != open.end()) {
        m_state = it->second->m_state;
        return;
    }
    m_outer = true;
    m_state = std::make_shared<State>();
    m_state->path = path;
    auto contents = readDataFile(path);
    switch (contents.status.state) {
    case DataFileState::Regular:
        *m_state->document = IniDocument::parse(contents.bytes);
        break;
    case DataFileState::Missing:
        break;
    case DataFileState::NotRegular:
    case DataFileState::TooLarge:
    case DataFileState::Unreadable:
        m_state->writable = false;
        m_state->error = std::move(contents.status.error);
        break;
    }
    open.emplace(m_key, this);
}

IniTransaction::~IniTransaction() {
    if (m_outer) {
        openTransactions().erase(m_key);
    }
}

bool IniTransaction::ok() const noexcept {
    return m_state->writable;
}

const std::string& IniTransaction::error() const noexcept {
    return m_state->error;
}

const IniDocument& IniTransaction::document() const noexcept {
    return *m_state->document;
}

std::shared_ptr<const IniDocument> IniTransaction::snapshot() const {
    return m_state->document;
}

bool IniTransaction::setValue(std::u16string_view section, std::u16string_view key,
                              std::u16string_view value) {
    if (!m_state->writable) {
        return false;
    }
    // Only this thread hands out copies of the pointer, so a count of one cannot grow meanwhile.
    if (m_state->document.use_count() > 1) {
        m_state->document = std::make_shared<IniDocument>(*m_state->document);
    }
    if (!m_state->document->setValue(section, key, value)) {
        return false;
    }
    m_state->changed = true;
    return true;
}

bool IniTransaction::commit() {
    if (!m_state->writable) {
        return false;
    }
    if (!m_outer || !m_state->changed) {
        return true;
    }
    auto error = replaceDataFile(m_state->path, m_state->document->serialise());
    if (!error.empty()) {
        m_state->error = std::move(error);
        return false;
    }
    m_state->changed = false;
    return true;
}

IniTransaction* IniTransaction::openOn(const std::filesystem::path& path) {
    auto& open = openTransactions();
    if (open.empty()) {
        return nullptr;
    }
    // The path a transaction was opened with names its file without a look at the folders;
    // the reads of an operation mostly use that same path.
    for (const auto& [key, transaction] : open) {
        if (transaction->m_state->path == path) {
            return transaction;
        }
    }
    const auto it = open.find(DataFileLock::lockPathFor(path));
    return it == open.end() ? nullptr : it->second;
}

} // namespace vel
