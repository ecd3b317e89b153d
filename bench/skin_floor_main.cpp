// The skin floor of the start-up benchmark: the least any skinned window of this kind must do
// before its first frame. A frameless 1000 x 680 window that decodes the main page's
// background JPEG, shapes itself from the mask JPEG (with the product's own rule for kept
// pixels) and draws the page's captions in the skin's font; nothing else.
//   vel_skin_floor DATA_DIR
#include "core/skin/mask_runs.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <span>
#include <vector>

namespace {

struct Caption {
    QRect rect;
    QString text;
};

// The captions of [BUTTONPOS] lines "n=name,x,y,width,height,caption,".
std::vector<Caption> readCaptions(const QString& layoutPath) {
    std::vector<Caption> captions;
    QFile file(layoutPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return captions;
    }
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line == QLatin1String("[BUTTONPOS]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals < 0) {
            continue;
        }
        const QStringList fields = line.mid(equals + 1).split(QLatin1Char(','));
        if (fields.size() >= 6 && !fields[5].isEmpty()) {
            captions.push_back(
                {QRect(fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].toInt()),
                 fields[5]});
        }
    }
    return captions;
}

QRegion maskRegion(const QImage& mask) {
    const QImage rgb = mask.convertToFormat(QImage::Format_RGB32);
    const std::span<const std::uint32_t> pixels(
        reinterpret_cast<const std::uint32_t*>(rgb.constBits()),
        static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()));
    std::vector<QRect> rects;
    for (const vel::MaskRun& run : vel::keptMaskRuns(pixels, rgb.width(), rgb.height())) {
        rects.emplace_back(run.x, run.y, run.width, 1);
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

class SkinFloor final : public QWidget {
public:
    SkinFloor(QImage background, std::vector<Caption> captions)
        : QWidget(nullptr, Qt::FramelessWindowHint), m_background(std::move(background)),
          m_captions(std::move(captions)) {
        setObjectName(QStringLiteral("SkinFloor"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(1000, 680);
        // The skin's caption font, 10.7 pt at 96 dpi; its substitute where it is not installed.
        QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
        m_font = QFont(QStringLiteral("Calibri"));
        m_font.setPixelSize(14);
        m_font.setStyleStrategy(
            QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, m_background);
        p.setFont(m_font);
        p.setPen(Qt::white);
        for (const Caption& caption : m_captions) {
            p.drawText(caption.rect, Qt::AlignCenter, caption.text);
        }
    }

private:
    QImage m_background;
    std::vector<Caption> m_captions;
    QFont m_font;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString data = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    SkinFloor window(QImage(data + QStringLiteral("/skins/main_normal.jpg")),
                     readCaptions(data + QStringLiteral("/skins/INI_EN/skin_main_en.ini")));
    window.setMask(maskRegion(QImage(data + QStringLiteral("/skins/main_mask.jpg"))));
    window.show();
    return QApplication::exec();
}
