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
    SimulatedMousePanel(SimulatedMouse& mouse, std::vector<std::uint8_t> deviceButtons,
                        QWidget* parent = nullptr);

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
