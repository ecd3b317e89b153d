#include "app/program_icon.h"

#include <QDir>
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
        icon.addFile(icons.filePath(png));
    }
    return icon;
}

} // namespace vel
