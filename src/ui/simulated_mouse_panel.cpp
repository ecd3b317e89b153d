#include "ui/simulated_mouse_panel.h"

#include "core/device/simulated_mouse.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vel {
namespace {
constexpr int kRefreshMs = 250;
}

SimulatedMousePanel::SimulatedMousePanel(SimulatedMouse& mouse,
                                         std::vector<std::uint8_t> deviceButtons,
                                         const QString& family, QWidget* parent)
    : QWidget(parent, Qt::Window), m_mouse(mouse) {
    setWindowTitle(QStringLiteral("Simulated mouse"));
    setObjectName(QStringLiteral("SimulatedMousePanel"));
    // A face of its own (the application's default and a monospace one) would load two more
    // font files, their shaping tables and glyph caches for this panel alone (0.4 MiB); the
    // skin's face, already loaded for the window's captions, is as plain and readable. Its
    // texts are the panel's own, in ASCII, which that face holds: no fallback fonts needed.
    if (!family.isEmpty()) {
        QFont face = font();
        face.setFamilies({family});
        face.setStyleStrategy(QFont::NoFontMerging);
        setFont(face);
    }
    auto* layout = new QVBoxLayout(this);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("simulatedState"));
    // The state can be selected and copied with the mouse. The label's text control (a text
    // document with its layout: 0.4 MiB of code and heap) is made at the first press on the
    // label; until then the label draws the same text, pixel for pixel, without it. (A label
    // that can take the focus makes its text control at once, so the focus policy that
    // selecting brings comes with that press too.)
    m_state->installEventFilter(this);
    layout->addWidget(m_state);

    auto* grid = new QGridLayout;
    int row = 0;
    for (std::size_t i = 0; i < deviceButtons.size(); ++i) {
        const std::uint8_t n = deviceButtons[i];
        grid->addWidget(new QLabel(QStringLiteral("Button %1 (device %2)").arg(i + 1).arg(n), this),
                        row, 0);
        auto* press = new QPushButton(QStringLiteral("Press"), this);
        auto* release = new QPushButton(QStringLiteral("Release"), this);
        press->setObjectName(QStringLiteral("press%1").arg(i + 1));
        release->setObjectName(QStringLiteral("release%1").arg(i + 1));
        connect(press, &QPushButton::clicked, this, [this, n] {
            m_mouse.press(n);
            refresh();
        });
        connect(release, &QPushButton::clicked, this, [this, n] {
            m_mouse.release(n);
            refresh();
        });
        grid->addWidget(press, row, 1);
        grid->addWidget(release, row, 2);
        ++row;
    }
    layout->addLayout(grid);
    auto* unplug = new QPushButton(QStringLiteral("Unplug"), this);
    unplug->setObjectName(QStringLiteral("unplug"));
    connect(unplug, &QPushButton::clicked, this, [this] {
        m_mouse.unplug();
        refresh();
    });
    layout->addWidget(unplug);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &SimulatedMousePanel::refresh);
    m_timer->start(kRefreshMs);
    refresh();
}

QString SimulatedMousePanel::stateText() const {
    const SimulatedMouseState s = m_mouse.state();
    QStringList lines;
    lines << QStringLiteral("connected: %1").arg(m_mouse.plugged() ? "yes" : "no");
    lines << QStringLiteral("feature reports: %1").arg(s.featureReports);
    QStringList functions;
    for (std::size_t n = 1; n < s.buttonFunction.size(); ++n) {
        if (s.buttonFunction[n] != 0) {
            functions << QStringLiteral("%1=%2").arg(n).arg(s.buttonFunction[n]);
        }
    }
    lines << QStringLiteral("button functions: %1").arg(functions.join(QLatin1Char(' ')));
    lines << QStringLiteral("dpi codes: %1 %2 %3 %4, active level %5, enabled mask 0x%6")
                 .arg(s.dpiCode[0])
                 .arg(s.dpiCode[1])
                 .arg(s.dpiCode[2])
                 .arg(s.dpiCode[3])
                 .arg(s.activeLevel)
                 .arg(s.enableMask, 2, 16, QLatin1Char('0'));
    lines << QStringLiteral("lighting: %1  wheel: %2  fire: %3 ms")
                 .arg(s.lightingCode)
                 .arg(s.wheelStatus)
                 .arg(s.fireTime);
    QStringList keys;
    for (const auto k : s.heldKeys) {
        if (k != 0) {
            keys << QStringLiteral("%1").arg(k, 2, 16, QLatin1Char('0'));
        }
    }
    lines << QStringLiteral("held keys: %1  buttons: 0x%2")
                 .arg(keys.join(QLatin1Char(' ')))
                 .arg(s.buttons, 2, 16, QLatin1Char('0'));
    lines << QStringLiteral("host closed: %1").arg(s.hostClosed ? "yes" : "no");
    return lines.join(QLatin1Char('\n'));
}

bool SimulatedMousePanel::eventFilter(QObject* watched, QEvent* event) {
    // Made before the label sees the press, so the press itself starts the selection; the
    // focus it takes is the focus a press gives a label that takes it on a click.
    if (watched == m_state &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::ContextMenu)) {
        m_state->removeEventFilter(this);
        m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (event->type() != QEvent::ContextMenu) {
            m_state->setFocus(Qt::MouseFocusReason);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SimulatedMousePanel::refresh() {
    m_state->setText(stateText());
}

} // namespace vel
