/*
 * Gives a skinned window a screen-reader tree in which its drawn controls appear as children. The
 * factory hands any widget that also implements SkinnedControls a SkinnedWindowAccessible; other
 * objects get null from it. The window's children are indexed in three runs: real child widgets,
 * then one registered SkinnedControlAccessible per control from accessibleControls(), then the
 * visible popups it owns. Each query that reaches the control run first calls syncControls, which
 * keeps the registered interfaces while the listed controls are unchanged and otherwise deletes
 * them and registers a fresh set.
 */
#include "ui/skinned_accessible.h"

#include <QWidget>

namespace vel {
namespace {

// One drawn control: no object of its own behind it, so it asks its window for everything.
class SkinnedControlAccessible : public QAccessibleInterface {
public:
    // It has no QObject behind it, so every answer comes from its own copy of the control and the
    // window pointer, which QPointer nulls when the window is destroyed.
    SkinnedControlAccessible(QWidget* window, QAccessibleInterface* parent, SkinnedControl control)
        : m_window(window), m_parent(parent), m_control(std::move(control)) {}

    // A control outlives its window only as an invalid, invisible interface with an empty rect.
    bool isValid() const override { return m_window != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        // Reports the native window of the control's top-level window, which can be null before
        // that window is created.
        return m_window != nullptr ? m_window->window()->windowHandle() : nullptr;
    }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_parent; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Only the name is given; every other text kind is empty.
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? m_control.name : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (m_window == nullptr) {
            return {};
        }
        // Moves the control from window pixels to the screen: a control at (10, 20), size 80x16,
        // in a window whose origin maps to (300, 200) gives (310, 220), size 80x16.
        return QRect(m_window->mapToGlobal(m_control.rect.topLeft()), m_control.rect.size());
    }
    QAccessible::Role role() const override { return m_control.role; }
    QAccessible::State state() const override {
        QAccessible::State s;
        // Only the invisible flag is set; all other state flags stay at their defaults.
        s.invisible = m_window == nullptr || !m_window->isVisible();
        return s;
    }

    const SkinnedControl& control() const noexcept { return m_control; }

private:
    QPointer<QWidget> m_window;
    QAccessibleInterface* m_parent;
    SkinnedControl m_control;
};

// All three fields count, so a change of text, place or role makes syncControls rebuild the
// control interfaces.
bool sameControl(const SkinnedControl& a, const SkinnedControl& b) {
    return a.name == b.name && a.rect == b.rect && a.role == b.role;
}

// A widget that also derives from SkinnedControls gets the window interface; a plain widget or a
// non-widget gets null from this factory.
QAccessibleInterface* skinnedFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (const auto* controls = dynamic_cast<const SkinnedControls*>(widget)) {
        // The interface keeps a reference into the widget itself as its SkinnedControls.
        return new SkinnedWindowAccessible(widget, *controls);
    }
    return nullptr;
}

} // namespace

void installSkinnedAccessibility() {
    QAccessible::installFactory(&skinnedFactory);
}

SkinnedWindowAccessible::SkinnedWindowAccessible(QWidget* window, const SkinnedControls& controls)
    : QAccessibleWidget(window, QAccessible::Dialog), m_controls(controls) {}

// Unregisters and deletes every control interface this window registered, so none outlives it.
SkinnedWindowAccessible::~SkinnedWindowAccessible() {
    for (const QAccessible::Id id : m_ids) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

// The base's count of real child widgets; the control and popup runs start at this index.
int SkinnedWindowAccessible::widgetChildCount() const {
    return QAccessibleWidget::childCount();
}

// While the list is unchanged the same ids are kept, so a reader holding an interface keeps a live
// one. On any change all are deleted and new ones registered in list order, so m_ids[i] always
// describes m_shown[i].
void SkinnedWindowAccessible::syncControls() const {
    const std::vector<SkinnedControl> now = m_controls.accessibleControls();
    const bool same = now.size() == m_shown.size() &&
                      std::equal(now.begin(), now.end(), m_shown.begin(), sameControl);
    if (same) {
        return;
    }
    for (const QAccessible::Id id : m_ids) {
        QAccessible::deleteAccessibleInterface(id);
    }
    m_ids.clear();
    m_shown = now;
    // The control's parent pointer is non-const, but this runs inside const queries.
    auto* self = const_cast<SkinnedWindowAccessible*>(this);
    for (const SkinnedControl& control : m_shown) {
        m_ids.push_back(QAccessible::registerAccessibleInterface(
            new SkinnedControlAccessible(widget(), self, control)));
    }
}

// Only direct children that are visible popup windows, in children() order.
QList<QWidget*> SkinnedWindowAccessible::openPopups() const {
    QList<QWidget*> popups;
    for (QObject* object : widget()->children()) {
        auto* w = qobject_cast<QWidget*>(object);
        if (w != nullptr && w->windowType() == Qt::Popup && w->isVisible()) {
            popups.append(w);
        }
    }
    return popups;
}

int SkinnedWindowAccessible::childCount() const {
    // Synced first, so the count matches the ids child() will hand out.
    syncControls();
    return widgetChildCount() + static_cast<int>(m_ids.size()) +
           static_cast<int>(openPopups().size());
}

// Example: 2 widgets, 3 controls and 1 popup give indices 0–1 widgets, 2–4 controls, 5 the popup,
// and null for 6. Widget indices need no sync.
QAccessibleInterface* SkinnedWindowAccessible::child(int index) const {
    const int widgets = widgetChildCount();
    if (index < 0) {
        return nullptr;
    }
    if (index < widgets) {
        return QAccessibleWidget::child(index);
    }
    syncControls();
    const auto i = static_cast<std::size_t>(index - widgets);
    if (i < m_ids.size()) {
        return QAccessible::accessibleInterface(m_ids[i]);
    }
    const QList<QWidget*> popups = openPopups();
    // Here i is at least m_ids.size(), so p is never negative.
    const auto p = static_cast<qsizetype>(i - m_ids.size());
    return p < popups.size() ? QAccessible::queryAccessibleInterface(popups[p]) : nullptr;
}

int SkinnedWindowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const int widgets = widgetChildCount();
    syncControls();
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        if (QAccessible::accessibleInterface(m_ids[i]) == child) {
            return widgets + static_cast<int>(i);
        }
    }
    if (child != nullptr) {
        // A control interface has no object, so only a popup's interface can match here.
        const qsizetype p = openPopups().indexOf(qobject_cast<QWidget*>(child->object()));
        if (p >= 0) {
            return widgets + static_cast<int>(m_ids.size()) + static_cast<int>(p);
        }
    }
    // Real child widgets, and anything unknown, are left to the base.
    return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* SkinnedWindowAccessible::parent() const {
    // A popup belongs to the window that opened it, not to the application's window list.
    QWidget* opener = widget()->parentWidget();
    if (widget()->windowType() == Qt::Popup && opener != nullptr) {
        return QAccessible::queryAccessibleInterface(opener);
    }
    return QAccessibleWidget::parent();
}

QAccessibleInterface* SkinnedWindowAccessible::childAt(int x, int y) const {
    // A real child widget over a drawn control wins; popups are not hit-tested here.
    if (QAccessibleInterface* real = QAccessibleWidget::childAt(x, y)) {
        return real;
    }
    syncControls();
    // The position arrives in screen coordinates, while control rects are in window pixels.
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].rect.contains(local)) {
            return QAccessible::accessibleInterface(m_ids[i]);
        }
    }
    return nullptr;
}

} // namespace vel
