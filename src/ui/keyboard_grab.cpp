#include "ui/keyboard_grab.h"

#include "core/driver/display_session.h"
#include "platform/linux/keyboard_repeat_x11.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace vel {
namespace {

void* xlibDisplay() {
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        return x11->display();
    }
    return nullptr;
}

} // namespace

KeyboardGrab::KeyboardGrab(QObject* parent) : QObject(parent) {}

KeyboardGrab::~KeyboardGrab() {
    releaseAll();
}

bool KeyboardGrab::start(QWidget* target, Receiver receiver) {
    if (m_holders.empty()) {
        qApp->installEventFilter(this);
        // A held key then repeats presses only, as the recorder expects of a keyboard hook.
        platform::enableDetectableAutoRepeat(xlibDisplay());
    }
    m_holders.push_back({target, std::move(receiver)});
    grabFor(m_holders.back());
    return coversDesktop();
}

bool KeyboardGrab::coversDesktop() {
    return xlibDisplay() != nullptr &&
           DisplaySession::fromEnvironment().keyboardGrabCoversDesktop();
}

void KeyboardGrab::grabFor(const Holder& holder) {
    if (holder.target != nullptr) {
        holder.target->grabKeyboard();
    }
}

void KeyboardGrab::stop() {
    if (m_holders.empty()) {
        return;
    }
    const Holder ended = m_holders.back();
    m_holders.pop_back();
    if (!m_holders.empty()) {
        grabFor(m_holders.back());
        return;
    }
    if (ended.target != nullptr) {
        ended.target->releaseKeyboard();
    }
    qApp->removeEventFilter(this);
    // Without a flush the ungrab may wait in the output queue and keep the desktop's keyboard.
    platform::flushDisplay(xlibDisplay());
}

void KeyboardGrab::releaseAll() {
    while (!m_holders.empty()) {
        stop();
    }
}

QWidget* KeyboardGrab::messageAbove() const {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || m_holders.empty() || m_holders.back().target == nullptr) {
        return nullptr;
    }
    return modal != m_holders.back().target->window() ? modal : nullptr;
}

bool KeyboardGrab::passToMessage(QWidget* message, QObject* watched, QKeyEvent* key) {
    // The message's own widgets get the keys as they come; they close it, and are not recorded.
    if (auto* widget = qobject_cast<QWidget*>(watched);
        widget != nullptr && widget->window() == message) {
        return false;
    }
    // The server sends the grabbed keys to the grabbing window, which the message blocks.
    QWidget* to = message->focusWidget() != nullptr ? message->focusWidget() : message;
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                   key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                   key->isAutoRepeat(), static_cast<quint16>(key->count()));
    QCoreApplication::sendEvent(to, &copy);
    return true;
}

bool KeyboardGrab::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No shortcut of any window acts on a grabbed key.
        event->accept();
        return true;
    case QEvent::ContextMenu:
        // The Menu key comes as a context menu event of its own besides its key press: the
        // menu it would open would take the next click, the one that stops the recording.
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (QWidget* message = messageAbove()) {
            return passToMessage(message, watched, key);
        }
        const bool pressed = event->type() == QEvent::KeyPress;
        // Where the server repeats with releases in between, those releases are not real.
        if (!pressed && key->isAutoRepeat()) {
            return true;
        }
        if (m_holders.empty() || !m_holders.back().receiver) {
            return true;
        }
        // The receiver may stop the grab; it is called from a copy.
        const Receiver receiver = m_holders.back().receiver;
        receiver(Key{pressed, key->nativeScanCode(), (key->modifiers() & Qt::AltModifier) != 0});
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace vel
