// Skin pictures decoded once and kept, so a paint copies pixels instead of decoding files.
// Every skinned window draws through one cache, owned by the main window.
#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <map>

namespace vel {

class SkinPictureCache {
public:
    // The picture `fileName` of `folder`, decoded at its first use. A file that is missing or
    // cannot be decoded gives a null image, and is not looked for again until its folder is
    // invalidated. The image shares its pixels with the cache: keep it for one paint only.
    QImage picture(const std::filesystem::path& folder, const QString& fileName);

    // Forgets the pictures of `folder`, so the next use reads them from disk again: a picture
    // changed on disk shows once its folder is reloaded (the language switch does that).
    void invalidateFolder(const std::filesystem::path& folder);
    void clear();

    // Pictures held (including remembered missing ones), for tests and the benchmark.
    std::size_t size() const noexcept;

private:
    std::map<std::filesystem::path, QHash<QString, QImage>> m_folders;
};

} // namespace vel
