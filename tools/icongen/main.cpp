// vel-tamsel-icongen: the program's icon for the desktop's icon theme, drawn from the same
// picture as the tray icon: PNGs of the sizes launchers ask for and the scalable original.
//   vel-tamsel-icongen --svg FILE --out THEME_FOLDER SIZE...
// writes THEME_FOLDER/SIZExSIZE/apps/vel-tamsel.png per size and scalable/apps/vel-tamsel.svg.
//   vel-tamsel-icongen --flat --svg FILE --out FOLDER SIZE...
// writes FOLDER/vel-tamsel-SIZE.png per size only: the window's and the tray's icon, read at
// start as PNGs so the program draws no SVG before its first frame.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int kMinSize = 16;
constexpr int kMaxSize = 1024;

int fail(const QString& text) {
    std::fprintf(stderr, "vel-tamsel-icongen: %s\n", qPrintable(text));
    return 1;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).path())) {
        return false;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString svgPath;
    QString outFolder;
    QList<int> sizes;
    bool flat = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--flat")) {
            flat = true;
        } else if (args[i] == QLatin1String("--svg") && i + 1 < args.size()) {
            svgPath = args[++i];
        } else if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            outFolder = args[++i];
        } else {
            bool ok = false;
            const int size = args[i].toInt(&ok);
            if (!ok || size < kMinSize || size > kMaxSize) {
                return fail(QStringLiteral("not a size: %1").arg(args[i]));
            }
            sizes << size;
        }
    }
    if (svgPath.isEmpty() || outFolder.isEmpty() || sizes.isEmpty()) {
        return fail(QStringLiteral("usage: [--flat] --svg FILE --out FOLDER SIZE..."));
    }
    QFile svgFile(svgPath);
    if (!svgFile.open(QIODevice::ReadOnly)) {
        return fail(svgPath + QStringLiteral(": ") + svgFile.errorString());
    }
    const QByteArray svg = svgFile.readAll();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        return fail(svgPath + QStringLiteral(": not a picture"));
    }
    const QDir out(outFolder);
    for (const int size : sizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        const QString path = out.filePath((flat ? QStringLiteral("vel-tamsel-%1.png")
                                                : QStringLiteral("%1x%1/apps/vel-tamsel.png"))
                                              .arg(size));
        if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, "PNG")) {
            return fail(path + QStringLiteral(": cannot write"));
        }
    }
    if (flat) {
        return 0;
    }
    const QString scalable = out.filePath(QStringLiteral("scalable/apps/vel-tamsel.svg"));
    if (!writeFile(scalable, svg)) {
        return fail(scalable + QStringLiteral(": cannot write"));
    }
    return 0;
}
