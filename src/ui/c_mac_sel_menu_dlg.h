// The macro list of one group beside the macro groups' sub-menu: one row per macro, named in
// the macro list font; a release on a row assigns that macro to the selected button.
#pragma once

#include <QWidget>

#include <cstdint>

namespace vel {

class PopupCascade;

class CMacSelMenuDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFontTenths = 100;

    CMacSelMenuDlg(PopupCascade& cascade, int groupIndex, QWidget* subMenu);

    int groupIndex() const noexcept { return m_group; }
    std::int32_t rowCount() const noexcept { return m_rows; }
    int rowWidth() const noexcept { return m_width; }
    int rowHeight() const noexcept { return m_rowHeight; }
    int areaHeight() const noexcept;
    std::int32_t hoveredRow() const noexcept { return m_hovered; }
    // A group without macros keeps no area at all, so its list is not shown.
    void showIfItHasRows();
    QImage render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PopupCascade& m_cascade;
    int m_group;
    std::int32_t m_rows = 0;
    int m_width = 0;
    int m_rowHeight = 0;
    std::int32_t m_hovered;
    std::int32_t m_painted;
};

} // namespace vel
