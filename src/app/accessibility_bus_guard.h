// Stands between the accessibility bus and the toolkit's AT-SPI adaptor. A property request
// that names no property (GetAll, which every D-Bus browser sends for each interface of an
// object it shows) made the adaptor read past its argument list and end the program; such a
// request gets an empty answer here, and every other message passes on unchanged.
#pragma once

#include <QAccessible>
#include <QDBusVirtualObject>
#include <QPointer>

namespace vel {

class AccessibilityBusGuard : public QDBusVirtualObject, public QAccessible::ActivationObserver {
    Q_OBJECT
public:
    explicit AccessibilityBusGuard(QObject* parent = nullptr);
    ~AccessibilityBusGuard() override;

    // True once the adaptor's messages pass through this guard.
    bool guarding() const noexcept { return m_adaptor != nullptr; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    void accessibilityActiveChanged(bool active) override;

private:
    // Takes the adaptor's place on the bus; the toolkit registers it when accessibility turns
    // on, so this runs after each activation.
    void takeAdaptorsPlace();

    QPointer<QDBusVirtualObject> m_adaptor;
};

} // namespace vel
