// The plain "Simulated mouse" panel beside the window under --simulate: the decoded device
// state and press/release buttons for each physical button.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QLabel;
class QTimer;

namespace vel {

class SimulatedMouse;

class SimulatedMousePanel : public QWidget {
    Q_OBJECT
public:
    // `deviceButtons` are the device button numbers of the product's buttons, in order.
    // `family` is the installed family of a face the program draws in already (the skin's
    // plain sans face): the panel draws all its texts in it, at the application font's size.
    // Empty keeps the application's font.
    SimulatedMousePanel(SimulatedMouse& mouse, std::vector<std::uint8_t> deviceButtons,
                        const QString& family = {}, QWidget* parent = nullptr);

    // Re-reads the device state now (the panel also does so on a short timer).
    void refresh();
    QString stateText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SimulatedMouse& m_mouse;
    QLabel* m_state = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace vel
