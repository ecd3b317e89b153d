// The owner-drawn context menu: item records (text, ordinal among the command items,
// command identifier) and the skinned measure and draw of every item.
#pragma once

#include <QFontMetrics>
#include <QMenu>
#include <QProxyStyle>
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

// Measures and draws menu items the skinned way.
class VelMenuStyle : public QProxyStyle {
public:
    // Width of a separator (its text is not drawn).
    static constexpr int kCharWidth = 8;
    static constexpr int kItemHeight = 20;
    static constexpr int kSeparatorHeight = 1;
    static constexpr int kSeparatorIndent = 25;
    static constexpr int kTextIndent = 10;
    // An item is as wide as its text in the menu's font with kTextIndent on either side.
    static int itemWidth(const QFontMetrics& metrics, const QString& text);

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
};

class CVelMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxItems = 30;

    explicit CVelMenu(QWidget* parent = nullptr);

    // Builds the whole tree from its template; items beyond the 30 records are left out.
    void convert(const std::vector<MenuTemplateItem>& items);

    std::size_t itemCount() const noexcept { return m_itemCount; }
    std::int32_t commandCount() const noexcept { return m_commandCount; }
    const VelMenuItem& item(std::size_t i) const { return m_items.at(i); }

signals:
    void commandChosen(std::int32_t commandId);

private:
    void convertInto(QMenu* menu, const std::vector<MenuTemplateItem>& items);

    std::array<VelMenuItem, kMaxItems> m_items{};
    std::size_t m_itemCount = 0;
    std::int32_t m_commandCount = 0;
};

} // namespace vel
