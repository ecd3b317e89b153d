// Skin pictures decoded once and kept, so a paint copies pixels instead of decoding files.
// Every skinned window draws through one cache, owned by the main window. UI thread only.
// Pictures without transparency are kept in 24 bits a pixel; pictures a window draws only
// inside its controls are kept as those controls' pieces (PicturePieces).
#pragma once

#include "ui/picture_pieces.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <map>
#include <vector>

namespace vel {

class SkinPictureCache {
public:
    // Sets the C library up to give freed pictures' memory back to the system.
    SkinPictureCache();
    SkinPictureCache(const SkinPictureCache&) = delete;
    SkinPictureCache& operator=(const SkinPictureCache&) = delete;
    // Waits for pictures still being decoded.
    ~SkinPictureCache() = default;

    // The picture `fileName` of `folder`, decoded at its first use. A file that is missing or
    // cannot be decoded gives a null image, and is not looked for again until its folder is
    // invalidated or the picture released. The image shares its pixels with the cache: keep it
    // for one paint only.
    QImage picture(const std::filesystem::path& folder, const QString& fileName);

    // The parts `rects` of the picture, decoded at their first use; the rest of the picture is
    // not kept. Asked for other rectangles (another layout), they are cut again. Valid until the
    // next call on the cache.
    const PicturePieces& pieces(const std::filesystem::path& folder, const QString& fileName,
                                const std::vector<QRect>& rects);
    // The same, for a paint that draws only `needed`: the pieces cut first
    // (`prefetchFirstPieces`) serve it without waiting for the rest when one of them holds it.
    const PicturePieces& pieces(const std::filesystem::path& folder, const QString& fileName,
                                const std::vector<QRect>& rects, const QRect& needed);

    // Starts decoding pictures on worker threads, so they are ready when first asked for
    // (a window decodes the pictures of its first paint while it reads its other files).
    // `AsDecoded` pictures are kept as the decoder gives them, for `take`.
    enum class Form { Compact, AsDecoded };
    void prefetch(const std::filesystem::path& folder, const std::initializer_list<QString>& names,
                  Form form = Form::Compact);
    void prefetchPieces(const std::filesystem::path& folder, const QString& fileName,
                        const std::vector<QRect>& rects);
    // Starts cutting only `first` of the pieces `rects` (what a page's first paint draws from
    // the picture): only the rows and columns around them are decoded. The rest is cut when
    // `prefetchPieces` asks for it, or at a use the first pieces do not hold.
    void prefetchFirstPieces(const std::filesystem::path& folder, const QString& fileName,
                             const std::vector<QRect>& rects, const std::vector<QRect>& first);

    // The picture as decoded, no longer kept: for pictures used once, such as a window's mask.
    QImage take(const std::filesystem::path& folder, const QString& fileName);
    // The same picture as `take` gives it, decoded on the calling thread without the cache: for
    // a caller that decodes a picture used once on a worker of its own.
    static QImage decodeOnce(const std::filesystem::path& folder, const QString& fileName);

    // Forgets the pictures and pieces of `names` (a page no longer shown): the next use decodes
    // them again. A decode still under way finishes on its worker and is dropped.
    void release(const std::filesystem::path& folder, const std::initializer_list<QString>& names);

    // Forgets the pictures of `folder`, so the next use reads them from disk again: a picture
    // changed on disk shows once its folder is reloaded (the language switch does that).
    void invalidateFolder(const std::filesystem::path& folder);
    void clear();

    // Pictures and piece sets held (including remembered missing ones), and the bytes of their
    // pixels, for tests and the benchmark.
    std::size_t size() const noexcept;
    std::size_t sizeInBytes() const noexcept;

private:
    struct Whole {
        QImage image;
        // Set while a worker decodes the picture.
        std::future<QImage> pending;
    };
    struct Pieces {
        // All the pieces asked for, once cut.
        PicturePieces pieces;
        std::future<PicturePieces> pending;
        // The pieces cut first, of the set `firstOf`, until all are cut.
        PicturePieces first;
        std::future<PicturePieces> pendingFirst;
        std::vector<QRect> firstOf;
    };
    // The first pieces of `entry`, when they were cut for `rects` and hold `needed`.
    static const PicturePieces* firstPiecesFor(Pieces& entry, const std::vector<QRect>& rects,
                                               const QRect& needed);
    static void takeAll(Pieces& entry, PicturePieces all);
    struct Folder {
        std::map<QString, Whole> wholes;
        std::map<QString, Pieces> pieces;
    };
    Whole& whole(const std::filesystem::path& folder, const QString& fileName, Form form);
    Folder& folderOf(const std::filesystem::path& folder);
    void retire(std::future<QImage> pending);
    void retire(std::future<PicturePieces> pending);
    void dropFinishedRetired();

    std::map<std::filesystem::path, Folder> m_folders;
    // The folder asked for last, as given, and its pictures.
    Folder* m_lastFolder = nullptr;
    std::filesystem::path::string_type m_lastFolderName;
    // Decodes of released pictures still running: dropped once done, so a release never waits.
    std::vector<std::future<QImage>> m_retiredWholes;
    std::vector<std::future<PicturePieces>> m_retiredPieces;
};

} // namespace vel
