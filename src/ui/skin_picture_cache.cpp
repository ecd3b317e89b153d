#include "ui/skin_picture_cache.h"

#include "ui/skin_image.h"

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

} // namespace

QImage SkinPictureCache::picture(const std::filesystem::path& folder, const QString& fileName) {
    QHash<QString, QImage>& pictures = m_folders[folderKey(folder)];
    const auto found = pictures.constFind(fileName);
    if (found != pictures.cend()) {
        return *found;
    }
    return *pictures.insert(fileName, loadSkinImage(folder, fileName));
}

void SkinPictureCache::invalidateFolder(const std::filesystem::path& folder) {
    m_folders.erase(folderKey(folder));
}

void SkinPictureCache::clear() {
    m_folders.clear();
}

std::size_t SkinPictureCache::size() const noexcept {
    std::size_t count = 0;
    for (const auto& [folder, pictures] : m_folders) {
        count += static_cast<std::size_t>(pictures.size());
    }
    return count;
}

} // namespace vel
