#include "core/settings/ini_read_scope.h"

#include "core/settings/ini_document.h"

#include <cstdint>
#include <map>
#include <string>

namespace vel {

struct IniReadScope::Parses {
    // One read of a file: its parse, or an empty document and the reason it could not be read.
    struct Read {
        // Parsed at the first question for a key: a look at whether the file can be read
        // (IniReadScope::readStatusOf) leaves the bytes unparsed.
        std::shared_ptr<const IniDocument> document;
        std::string bytes;
        bool read = false;
        DataFileStatus status;
        DataFileIdentity identity;      // as stat saw the file before the read
        std::uint64_t replacements = 0; // dataFileReplacementCount(path) before the read
    };
    std::map<std::filesystem::path, Read> files;
};

namespace {

const std::shared_ptr<const IniDocument>& emptyDocument() {
    static const auto empty = std::make_shared<const IniDocument>();
    return empty;
}

} // namespace

IniReadScope::Parses*& IniReadScope::openOnThisThread() {
    thread_local Parses* open = nullptr;
    return open;
}

IniReadScope::IniReadScope() {
    if (openOnThisThread() == nullptr) {
        m_parses = std::make_unique<Parses>();
        openOnThisThread() = m_parses.get();
    }
}

IniReadScope::~IniReadScope() {
    if (m_parses) {
        openOnThisThread() = nullptr;
    }
}

std::optional<IniReadScope::Result> IniReadScope::read(const std::filesystem::path& path,
                                                       bool parse) {
    Parses* const open = openOnThisThread();
    if (open == nullptr) {
        return std::nullopt;
    }
    // A look at the file's version costs a stat, far less than reading and parsing it again.
    auto status = statDataFile(path);
    if (status.state != DataFileState::Regular) {
        open->files.erase(path);
        return Result{emptyDocument(), std::move(status)};
    }
    const std::uint64_t replacements = dataFileReplacementCount(path);
    auto& read = open->files[path];
    if (!read.read || read.identity != status.identity || read.replacements != replacements) {
        auto contents = readDataFile(path);
        read.document.reset();
        read.bytes = contents.status.state == DataFileState::Regular ? std::move(contents.bytes)
                                                                     : std::string();
        read.read = true;
        read.status = std::move(contents.status);
        read.identity = status.identity;
        read.replacements = replacements;
    }
    if (parse && !read.document) {
        read.document = read.status.state == DataFileState::Regular
                            ? std::make_shared<const IniDocument>(IniDocument::parse(read.bytes))
                            : emptyDocument();
        read.bytes = std::string();
    }
    return Result{read.document, read.status};
}

std::shared_ptr<const IniDocument> IniReadScope::documentOf(const std::filesystem::path& path) {
    auto result = read(path, true);
    return result ? std::move(result->document) : nullptr;
}

std::optional<DataFileStatus> IniReadScope::readStatusOf(const std::filesystem::path& path) {
    auto result = read(path, false);
    return result ? std::optional<DataFileStatus>(std::move(result->status)) : std::nullopt;
}

} // namespace vel
