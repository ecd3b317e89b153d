#include "app/program_icon.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace vel {

QIcon programIcon(const std::filesystem::path& dataFolder) {
    const QDir icons(QString::fromStdU16String((dataFolder / "icons").u16string()));
    const QStringList pngs =
        icons.entryList({QStringLiteral("vel-tamsel-*.png")}, QDir::Files, QDir::Name);
    if (pngs.isEmpty()) {
        return QIcon(icons.filePath(QStringLiteral("vel-tamsel.svg")));
    }
    QIcon icon;
    for (const QString& png : pngs) {
        // Read as PNG and nothing else: a reader left to detect the format asks every image
        // plugin first, loading each (and the SVG library with its own).
        QImageReader reader(icons.filePath(png), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

} // namespace vel
