#include "ui/c_vel_menu.h"

#include "ui/vel_menu_style.h"

#include <QMouseEvent>

namespace vel {

CVelMenu::CVelMenu(QWidget* parent) : QMenu(parent) {
    auto* style = new VelMenuStyle;
    style->setParent(this);
    setStyle(style);
    installEventFilter(this);
}

bool CVelMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || m_noReplayArea.isEmpty()) {
        return QMenu::eventFilter(watched, event);
    }
    auto* menu = qobject_cast<QMenu*>(watched);
    const auto* press = static_cast<QMouseEvent*>(event);
    if (menu != nullptr && !menu->rect().contains(press->position().toPoint()) &&
        m_noReplayArea.contains(press->globalPosition().toPoint())) {
        // Qt decides on the replay when the last menu of the cascade closes, and clears the
        // attribute of each menu as it receives a mouse event: mark both.
        menu->setAttribute(Qt::WA_NoMouseReplay);
        setAttribute(Qt::WA_NoMouseReplay);
    }
    return QMenu::eventFilter(watched, event);
}

void CVelMenu::convert(const std::vector<MenuTemplateItem>& items) {
    // clear() drops the sub-menus' actions but leaves the sub-menus themselves as children, so
    // every language switch would keep the last set alive.
    for (QMenu* sub : findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        sub->setParent(nullptr);
        sub->deleteLater();
    }
    clear();
    m_itemCount = 0;
    m_commandCount = 0;
    convertInto(this, items);
}

void CVelMenu::convertInto(QMenu* menu, const std::vector<MenuTemplateItem>& items) {
    for (const MenuTemplateItem& t : items) {
        if (m_itemCount >= kMaxItems) {
            return;
        }
        VelMenuItem& record = m_items[m_itemCount++];
        record.text = t.text;
        record.commandId = t.isSubMenu() ? -1 : t.commandId;
        record.ordinal = 0;
        if (record.commandId > 0) {
            record.ordinal = m_commandCount++;
        }
        if (t.isSubMenu()) {
            QMenu* sub = menu->addMenu(t.text);
            sub->setStyle(style());
            sub->installEventFilter(this);
            convertInto(sub, t.subItems);
        } else if (t.commandId == 0) {
            menu->addSeparator();
        } else {
            QAction* action = menu->addAction(t.text);
            const std::int32_t id = t.commandId;
            connect(action, &QAction::triggered, this, [this, id] { emit commandChosen(id); });
        }
    }
}

} // namespace vel
