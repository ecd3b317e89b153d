#include "ui/skin_picture_cache.h"

#include "ui/skin_image.h"

#include <system_error>

namespace vel {
namespace {

// "skins" and "skins/" name one folder.
std::filesystem::path folderKey(const std::filesystem::path& folder) {
    std::filesystem::path key = folder.lexically_normal();
    if (!key.has_filename() && key.has_relative_path()) {
        key = key.parent_path();
    }
    return key;
}

// Runs on a worker: nothing may leave it but a picture, null when it could not be made.
QImage decodeOnWorker(const std::filesystem::path& folder, const QString& fileName) noexcept {
    try {
        return loadSkinImage(folder, fileName);
    } catch (...) {
        return {};
    }
}

} // namespace

std::map<QString, SkinPictureCache::Entry>&
SkinPictureCache::picturesOf(const std::filesystem::path& folder) {
    // A paint asks for several pictures of one folder: its key is worked out once.
    if (m_lastFolder == nullptr || folder.native() != m_lastFolderName) {
        m_lastFolder = &m_folders[folderKey(folder)];
        m_lastFolderName = folder.native();
    }
    return *m_lastFolder;
}

SkinPictureCache::Entry& SkinPictureCache::entry(const std::filesystem::path& folder,
                                                 const QString& fileName) {
    std::map<QString, Entry>& pictures = picturesOf(folder);
    auto found = pictures.find(fileName);
    if (found == pictures.end()) {
        found = pictures.emplace(fileName, Entry{loadSkinImage(folder, fileName), {}}).first;
    } else if (found->second.pending.valid()) {
        found->second.image = found->second.pending.get();
    }
    return found->second;
}

QImage SkinPictureCache::picture(const std::filesystem::path& folder, const QString& fileName) {
    return entry(folder, fileName).image;
}

void SkinPictureCache::prefetch(const std::filesystem::path& folder,
                                const std::initializer_list<QString>& names) {
    std::map<QString, Entry>& pictures = picturesOf(folder);
    for (const QString& name : names) {
        if (pictures.contains(name)) {
            continue;
        }
        try {
            pictures.emplace(
                name, Entry{{}, std::async(std::launch::async, decodeOnWorker, folder, name)});
        } catch (const std::system_error&) {
            // No thread to be had: the picture is decoded at its first use instead.
        }
    }
}

QImage SkinPictureCache::take(const std::filesystem::path& folder, const QString& fileName) {
    const QImage image = entry(folder, fileName).image;
    picturesOf(folder).erase(fileName);
    return image;
}

void SkinPictureCache::invalidateFolder(const std::filesystem::path& folder) {
    m_lastFolder = nullptr;
    m_folders.erase(folderKey(folder));
}

void SkinPictureCache::clear() {
    m_lastFolder = nullptr;
    m_folders.clear();
}

std::size_t SkinPictureCache::size() const noexcept {
    std::size_t count = 0;
    for (const auto& [folder, pictures] : m_folders) {
        count += pictures.size();
    }
    return count;
}

} // namespace vel
