#include "ui/skin_picture_cache.h"

#include "ui/skin_image.h"
#include "ui/skin_jpeg_decoder.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vel {
namespace {

// Blocks of this size and above are mapped from the system and handed back when freed.
constexpr int kMappedBlockBytes = 128 * 1024;
// An area larger than any picture: a paint that may draw any of the pieces.
constexpr int kWholeArea = 1 << 30;

// Pictures come and go in megabytes: decoded, cut into pieces, released with their page. By
// default the C library raises its threshold for mapped blocks to the largest block freed so
// far, so after the first freed picture every later one comes from its heaps, which keep the
// memory once it is freed; a fixed threshold gives each freed picture back to the system.
void handFreedPicturesBack() {
#if defined(__GLIBC__)
    static const bool fixed = mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes) == 1;
    static_cast<void>(fixed);
#endif
}

// "skins" and "skins/" name one folder.
std::filesystem::path folderKey(const std::filesystem::path& folder) {
    std::filesystem::path key = folder.lexically_normal();
    if (!key.has_filename() && key.has_relative_path()) {
        key = key.parent_path();
    }
    return key;
}

QImage decode(const std::filesystem::path& folder, const QString& fileName,
              SkinPictureCache::Form form) {
    // A JPEG straight into the form asked for: kept in 24 bits without the 32-bit picture in
    // between, or as the general reader gives it.
    if (const std::optional<QByteArray> data = readSkinPictureFile(folder, fileName)) {
        const QImage::Format format =
            form == SkinPictureCache::Form::Compact ? QImage::Format_RGB888 : QImage::Format_RGB32;
        if (std::optional<QImage> image = SkinJpegDecoder::whole(*data, format)) {
            return std::move(*image);
        }
    }
    const QImage image = loadSkinImage(folder, fileName);
    return form == SkinPictureCache::Form::Compact ? compactSkinImage(image) : image;
}

// Runs on a worker: nothing may leave it but a picture, null when it could not be made.
QImage decodeOnWorker(const std::filesystem::path& folder, const QString& fileName,
                      SkinPictureCache::Form form) noexcept {
    try {
        return decode(folder, fileName, form);
    } catch (...) {
        return {};
    }
}

PicturePieces cut(const std::filesystem::path& folder, const QString& fileName,
                  const std::vector<QRect>& rects) {
    // A JPEG is decoded only where the pieces are, straight into 24 bits.
    if (const std::optional<QByteArray> data = readSkinPictureFile(folder, fileName)) {
        if (const std::optional<QSize> size = SkinJpegDecoder::size(*data)) {
            const QRect bounds(QPoint(0, 0), *size);
            const std::vector<QRect> plan = PicturePieces::cutPlan(rects, bounds);
            if (std::optional<std::vector<QImage>> parts = SkinJpegDecoder::parts(*data, plan)) {
                return PicturePieces(rects, bounds, plan, std::move(*parts));
            }
        }
    }
    // Cut from the picture as decoded: only the pieces are converted to 24 bits.
    return PicturePieces(decode(folder, fileName, SkinPictureCache::Form::AsDecoded), rects);
}

PicturePieces cutOnWorker(const std::filesystem::path& folder, const QString& fileName,
                          const std::vector<QRect>& rects) noexcept {
    try {
        return cut(folder, fileName, rects);
    } catch (...) {
        return {};
    }
}

template <typename T> bool ready(const std::future<T>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

SkinPictureCache::SkinPictureCache() {
    handFreedPicturesBack();
}

SkinPictureCache::Folder& SkinPictureCache::folderOf(const std::filesystem::path& folder) {
    // A paint asks for several pictures of one folder: its key is worked out once.
    if (m_lastFolder == nullptr || folder.native() != m_lastFolderName) {
        m_lastFolder = &m_folders[folderKey(folder)];
        m_lastFolderName = folder.native();
    }
    return *m_lastFolder;
}

SkinPictureCache::Whole& SkinPictureCache::whole(const std::filesystem::path& folder,
                                                 const QString& fileName, Form form) {
    std::map<QString, Whole>& pictures = folderOf(folder).wholes;
    auto found = pictures.find(fileName);
    if (found == pictures.end()) {
        found = pictures.emplace(fileName, Whole{decode(folder, fileName, form), {}}).first;
    } else if (found->second.pending.valid()) {
        found->second.image = found->second.pending.get();
    }
    return found->second;
}

QImage SkinPictureCache::picture(const std::filesystem::path& folder, const QString& fileName) {
    return whole(folder, fileName, Form::Compact).image;
}

const PicturePieces& SkinPictureCache::pieces(const std::filesystem::path& folder,
                                              const QString& fileName,
                                              const std::vector<QRect>& rects) {
    return pieces(folder, fileName, rects,
                  QRect(-kWholeArea / 2, -kWholeArea / 2, kWholeArea, kWholeArea));
}

const PicturePieces* SkinPictureCache::firstPiecesFor(Pieces& entry,
                                                      const std::vector<QRect>& rects,
                                                      const QRect& needed) {
    if (entry.pendingFirst.valid()) {
        entry.first = entry.pendingFirst.get();
    }
    return entry.firstOf == rects && entry.first.covers(needed) ? &entry.first : nullptr;
}

void SkinPictureCache::takeAll(Pieces& entry, PicturePieces all) {
    entry.pieces = std::move(all);
    entry.first = PicturePieces();
    entry.firstOf.clear();
}

const PicturePieces& SkinPictureCache::pieces(const std::filesystem::path& folder,
                                              const QString& fileName,
                                              const std::vector<QRect>& rects,
                                              const QRect& needed) {
    std::map<QString, Pieces>& all = folderOf(folder).pieces;
    auto found = all.find(fileName);
    if (found == all.end()) {
        found = all.emplace(fileName, Pieces{}).first;
        found->second.pieces = cut(folder, fileName, rects);
        return found->second.pieces;
    }
    Pieces& entry = found->second;
    if (entry.pending.valid() && ready(entry.pending)) {
        takeAll(entry, entry.pending.get());
    }
    if (entry.pieces.rects() == rects && !entry.pending.valid() && entry.firstOf.empty()) {
        return entry.pieces;
    }
    // The rest is still being cut, or was never asked for: the first pieces serve what they
    // hold without waiting for it.
    if (const PicturePieces* first = firstPiecesFor(entry, rects, needed)) {
        return *first;
    }
    if (entry.pending.valid()) {
        takeAll(entry, entry.pending.get());
    }
    if (entry.pieces.rects() != rects || !entry.firstOf.empty()) {
        takeAll(entry, cut(folder, fileName, rects));
    }
    return entry.pieces;
}

void SkinPictureCache::prefetch(const std::filesystem::path& folder,
                                const std::initializer_list<QString>& names, Form form) {
    dropFinishedRetired();
    std::map<QString, Whole>& pictures = folderOf(folder).wholes;
    for (const QString& name : names) {
        if (pictures.contains(name)) {
            continue;
        }
        try {
            pictures.emplace(
                name,
                Whole{{}, std::async(std::launch::async, decodeOnWorker, folder, name, form)});
        } catch (const std::system_error&) {
            // No thread to be had: the picture is decoded at its first use instead.
        }
    }
}

void SkinPictureCache::prefetchPieces(const std::filesystem::path& folder, const QString& fileName,
                                      const std::vector<QRect>& rects) {
    dropFinishedRetired();
    std::map<QString, Pieces>& all = folderOf(folder).pieces;
    auto found = all.find(fileName);
    // Already cut or being cut; only the first pieces cut: the rest now.
    if (found != all.end() && (found->second.pending.valid() || found->second.firstOf.empty())) {
        return;
    }
    try {
        std::future<PicturePieces> pending =
            std::async(std::launch::async, cutOnWorker, folder, fileName, rects);
        if (found == all.end()) {
            all.emplace(fileName, Pieces{{}, std::move(pending), {}, {}, {}});
        } else {
            found->second.pending = std::move(pending);
        }
    } catch (const std::system_error&) {
        // Cut at the first use instead.
    }
}

void SkinPictureCache::prefetchFirstPieces(const std::filesystem::path& folder,
                                           const QString& fileName, const std::vector<QRect>& rects,
                                           const std::vector<QRect>& first) {
    dropFinishedRetired();
    std::map<QString, Pieces>& all = folderOf(folder).pieces;
    if (all.contains(fileName)) {
        return;
    }
    try {
        all.emplace(fileName,
                    Pieces{{},
                           {},
                           {},
                           std::async(std::launch::async, cutOnWorker, folder, fileName, first),
                           rects});
    } catch (const std::system_error&) {
        // Cut at the first use instead.
    }
}

QImage SkinPictureCache::decodeOnce(const std::filesystem::path& folder, const QString& fileName) {
    return decode(folder, fileName, Form::AsDecoded);
}

QImage SkinPictureCache::take(const std::filesystem::path& folder, const QString& fileName) {
    const QImage image = whole(folder, fileName, Form::AsDecoded).image;
    folderOf(folder).wholes.erase(fileName);
    return image;
}

void SkinPictureCache::retire(std::future<QImage> pending) {
    if (pending.valid() && !ready(pending)) {
        m_retiredWholes.push_back(std::move(pending));
    }
}

void SkinPictureCache::retire(std::future<PicturePieces> pending) {
    if (pending.valid() && !ready(pending)) {
        m_retiredPieces.push_back(std::move(pending));
    }
}

void SkinPictureCache::dropFinishedRetired() {
    std::erase_if(m_retiredWholes, [](const auto& f) { return ready(f); });
    std::erase_if(m_retiredPieces, [](const auto& f) { return ready(f); });
}

void SkinPictureCache::release(const std::filesystem::path& folder,
                               const std::initializer_list<QString>& names) {
    dropFinishedRetired();
    Folder& pictures = folderOf(folder);
    for (const QString& name : names) {
        if (auto w = pictures.wholes.find(name); w != pictures.wholes.end()) {
            retire(std::move(w->second.pending));
            pictures.wholes.erase(w);
        }
        if (auto p = pictures.pieces.find(name); p != pictures.pieces.end()) {
            retire(std::move(p->second.pending));
            retire(std::move(p->second.pendingFirst));
            pictures.pieces.erase(p);
        }
    }
#if defined(__GLIBC__)
    // The pieces are small blocks decoded on worker threads, in the C library's per-thread
    // heaps; what a released page leaves free at their tops goes back to the system here.
    malloc_trim(0);
#endif
}

void SkinPictureCache::invalidateFolder(const std::filesystem::path& folder) {
    m_lastFolder = nullptr;
    if (auto found = m_folders.find(folderKey(folder)); found != m_folders.end()) {
        for (auto& [name, w] : found->second.wholes) {
            retire(std::move(w.pending));
        }
        for (auto& [name, p] : found->second.pieces) {
            retire(std::move(p.pending));
            retire(std::move(p.pendingFirst));
        }
        m_folders.erase(found);
    }
}

void SkinPictureCache::clear() {
    m_lastFolder = nullptr;
    m_folders.clear();
}

std::size_t SkinPictureCache::size() const noexcept {
    std::size_t count = 0;
    for (const auto& [key, folder] : m_folders) {
        count += folder.wholes.size() + folder.pieces.size();
    }
    return count;
}

std::size_t SkinPictureCache::sizeInBytes() const noexcept {
    std::size_t bytes = 0;
    for (const auto& [key, folder] : m_folders) {
        for (const auto& [name, w] : folder.wholes) {
            bytes += static_cast<std::size_t>(w.image.sizeInBytes());
        }
        for (const auto& [name, p] : folder.pieces) {
            bytes += p.pieces.sizeInBytes() + p.first.sizeInBytes();
        }
    }
    return bytes;
}

} // namespace vel
