// The keyboard taken from the whole desktop while a macro is recorded or a key is captured:
// an X keyboard grab on a shown window of the program, so no other client gets a key, with
// every press and release handed to one receiver as its X keycode. Without an X server, and
// under XWayland (whose grab holds only the X clients' keys), only the keys typed into the
// program's windows arrive.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

#include <cstdint>
#include <functional>
#include <vector>

namespace vel {

class KeyboardGrab : public QObject {
    Q_OBJECT
public:
    struct Key {
        bool pressed = false;
        // X keycode (evdev code + 8); 0 when the platform gives none.
        std::uint32_t keycode = 0;
        bool altHeld = false;
    };
    using Receiver = std::function<void(const Key&)>;

    explicit KeyboardGrab(QObject* parent = nullptr);
    ~KeyboardGrab() override;

    // Takes the keyboard for target (a shown window). A second start while one holds the grab
    // moves the one grab to the new target and receiver until its stop; the X server never
    // sees a second grab. Returns coversDesktop().
    bool start(QWidget* target, Receiver receiver);
    // True where a grab takes the keys of every window of the desktop: an X server that is not
    // a Wayland compositor's XWayland.
    static bool coversDesktop();
    // Gives the keyboard back (to the previous holder, if any) and sends the ungrab at once.
    void stop();
    bool active() const noexcept { return !m_holders.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Holder {
        QPointer<QWidget> target;
        Receiver receiver;
    };
    void grabFor(const Holder& holder);
    void releaseAll();
    // A modal window above the holder's (a message shown during the grab), or null.
    QWidget* messageAbove() const;
    bool passToMessage(QWidget* message, QObject* watched, QKeyEvent* key);

    std::vector<Holder> m_holders;
};

} // namespace vel
