// The owner-drawn context menu: item records (text, ordinal among the command items,
// command identifier) built from a menu template, drawn by VelMenuStyle.
#pragma once

#include <QMenu>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace vel {

// A menu as its resource describes it: commands (id > 0), separators (id 0) and sub-menus.
struct MenuTemplateItem {
    QString text;
    std::int32_t commandId = 0;
    std::vector<MenuTemplateItem> subItems;
    bool isSubMenu() const { return !subItems.empty(); }
};

struct VelMenuItem {
    QString text;
    std::int32_t ordinal = 0;
    // -1 opens a sub-menu, 0 a separator, otherwise the command number.
    std::int32_t commandId = 0;
};

class CVelMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxItems = 30;

    explicit CVelMenu(QWidget* parent = nullptr);

    // Builds the whole tree from its template; items beyond the 30 records are left out.
    void convert(const std::vector<MenuTemplateItem>& items);

    // A press that closes the menu (or one of its sub-menus) inside this screen area is eaten
    // instead of being handed on to the window under it; an empty area eats none.
    void setNoReplayArea(const QRect& globalArea) { m_noReplayArea = globalArea; }

    std::size_t itemCount() const noexcept { return m_itemCount; }
    std::int32_t commandCount() const noexcept { return m_commandCount; }
    const VelMenuItem& item(std::size_t i) const { return m_items.at(i); }

signals:
    void commandChosen(std::int32_t commandId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void convertInto(QMenu* menu, const std::vector<MenuTemplateItem>& items);

    std::array<VelMenuItem, kMaxItems> m_items{};
    std::size_t m_itemCount = 0;
    std::int32_t m_commandCount = 0;
    QRect m_noReplayArea;
};

} // namespace vel
