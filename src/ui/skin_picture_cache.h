// Skin pictures decoded once and kept, so a paint copies pixels instead of decoding files.
// Every skinned window draws through one cache, owned by the main window. UI thread only.
#pragma once

#include <QImage>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <map>

namespace vel {

class SkinPictureCache {
public:
    SkinPictureCache() = default;
    SkinPictureCache(const SkinPictureCache&) = delete;
    SkinPictureCache& operator=(const SkinPictureCache&) = delete;
    // Waits for pictures still being decoded.
    ~SkinPictureCache() = default;

    // The picture `fileName` of `folder`, decoded at its first use. A file that is missing or
    // cannot be decoded gives a null image, and is not looked for again until its folder is
    // invalidated. The image shares its pixels with the cache: keep it for one paint only.
    QImage picture(const std::filesystem::path& folder, const QString& fileName);

    // Starts decoding pictures on worker threads, so they are ready when first asked for
    // (a window decodes the pictures of its first paint while it reads its other files).
    void prefetch(const std::filesystem::path& folder, const std::initializer_list<QString>& names);

    // The picture, no longer kept: for pictures used once, such as a window's mask.
    QImage take(const std::filesystem::path& folder, const QString& fileName);

    // Forgets the pictures of `folder`, so the next use reads them from disk again: a picture
    // changed on disk shows once its folder is reloaded (the language switch does that).
    void invalidateFolder(const std::filesystem::path& folder);
    void clear();

    // Pictures held (including remembered missing ones), for tests and the benchmark.
    std::size_t size() const noexcept;

private:
    struct Entry {
        QImage image;
        // Set while a worker decodes the picture.
        std::future<QImage> pending;
    };
    Entry& entry(const std::filesystem::path& folder, const QString& fileName);
    std::map<QString, Entry>& picturesOf(const std::filesystem::path& folder);

    std::map<std::filesystem::path, std::map<QString, Entry>> m_folders;
    // The folder asked for last, as given, and its pictures.
    std::map<QString, Entry>* m_lastFolder = nullptr;
    std::filesystem::path::string_type m_lastFolderName;
};

} // namespace vel
