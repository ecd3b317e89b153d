#include "app/accessibility_bus_guard.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace vel {
namespace {

// Where the toolkit connects its accessibility bus and registers its adaptor for every
// accessible object (the AT-SPI object paths).
const QString kBusName = QStringLiteral("a11y");
const QString kAccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Get names an interface and a property, Set a value besides; anything shorter, or not text
// where names are due, would be read past its end by the adaptor.
bool namesItsProperty(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    return arguments.size() >= 2 && arguments.at(0).metaType() == QMetaType::fromType<QString>() &&
           arguments.at(1).metaType() == QMetaType::fromType<QString>();
}

} // namespace

AccessibilityBusGuard::AccessibilityBusGuard(QObject* parent) : QDBusVirtualObject(parent) {
    QAccessible::installActivationObserver(this);
    QMetaObject::invokeMethod(this, &AccessibilityBusGuard::takeAdaptorsPlace,
                              Qt::QueuedConnection);
}

AccessibilityBusGuard::~AccessibilityBusGuard() {
    QAccessible::removeActivationObserver(this);
}

void AccessibilityBusGuard::accessibilityActiveChanged(bool active) {
    // Called before the toolkit registers its adaptor: the swap comes once that is done.
    if (active) {
        QMetaObject::invokeMethod(this, &AccessibilityBusGuard::takeAdaptorsPlace,
                                  Qt::QueuedConnection);
    }
}

void AccessibilityBusGuard::takeAdaptorsPlace() {
    QDBusConnection bus(kBusName);
    if (!bus.isConnected()) {
        return;
    }
    QObject* registered = bus.objectRegisteredAt(kAccessiblePath);
    auto* adaptor = qobject_cast<QDBusVirtualObject*>(registered);
    if (adaptor == nullptr || registered == this) {
        return;
    }
    bus.unregisterObject(kAccessiblePath);
    if (!bus.registerVirtualObject(kAccessiblePath, this, QDBusConnection::SubPath)) {
        bus.registerVirtualObject(kAccessiblePath, adaptor, QDBusConnection::SubPath);
        return;
    }
    m_adaptor = adaptor;
}

QString AccessibilityBusGuard::introspect(const QString& path) const {
    return m_adaptor != nullptr ? m_adaptor->introspect(path) : QString();
}

bool AccessibilityBusGuard::handleMessage(const QDBusMessage& message,
                                          const QDBusConnection& connection) {
    if (m_adaptor == nullptr) {
        return false;
    }
    if (message.interface() == kPropertiesInterface && !namesItsProperty(message)) {
        if (message.member() == QLatin1String("GetAll")) {
            // The adaptor answers properties one by one only: none are listed in bulk.
            connection.send(message.createReply(QVariant::fromValue(QVariantMap())));
        } else {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                     QStringLiteral("A property name is due.")));
        }
        return true;
    }
    return m_adaptor->handleMessage(message, connection);
}

} // namespace vel
