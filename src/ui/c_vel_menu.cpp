#include "ui/c_vel_menu.h"

#include "ui/vel_menu_style.h"

namespace vel {

CVelMenu::CVelMenu(QWidget* parent) : QMenu(parent) {
    auto* style = new VelMenuStyle;
    style->setParent(this);
    setStyle(style);
}

void CVelMenu::convert(const std::vector<MenuTemplateItem>& items) {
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
