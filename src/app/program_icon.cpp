#include "app/program_icon.h"

#include <QDir>
#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace vel {

QIcon programIcon(const std::filesystem::path& dataFolder) {
    const QDir icons(QString::fromStdU16String((dataFolder / "icons").u16string()));
    // "vel-tamsel-*.png", matched by hand: a name filter is turned into a regular expression,
    // which loads the PCRE library and compiles (0.4 MiB resident) for this one listing. The
    // same names as that filter, which ignores case.
    const QLatin1String prefix("vel-tamsel-");
    const QLatin1String suffix(".png");
    QStringList pngs;
    for (const QString& name : icons.entryList(QDir::Files, QDir::Name)) {
        if (name.size() >= prefix.size() + suffix.size() &&
            name.startsWith(prefix, Qt::CaseInsensitive) &&
            name.endsWith(suffix, Qt::CaseInsensitive)) {
            pngs << name;
        }
    }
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
