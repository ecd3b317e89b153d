// What the three menus of the function cascade share: a popup window of its parent, shaped to
// its rows and transparent outside them, drawn from one set of skin pictures (<prefix>normal,
// over, down and mask), the row under the pointer shown in the "over" band (the "down" band
// while pressed), and at most one popup of its own beside it that goes when it goes.
//
// Being popups, their places are given relative to the parent window (a Wayland compositor
// knows no other), and the newest popup of the cascade receives every pointer event of the
// program: it hands an event over an older popup to that popup and one over the main window
// to the main window, and a press anywhere else, also outside the program, or Escape closes
// the cascade.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "ui/skinned_controls.h"

#include <cstdint>

class QPainter;

namespace vel {

class PopupCascade;

class SkinnedPopupMenu : public QWidget, public SkinnedControls {
    Q_OBJECT
public:
    struct Look {
        // "menu_" or "advanced menu_": the pictures are this and normal.jpg, over.jpg, down.jpg
        // and mask.jpg.
        QString picturePrefix;
        // The mask picture's height holds this many rows.
        std::int32_t bands = 1;
        QSize windowSize;
        QString objectName;
    };

    // rows are drawn and keep the area; the pointer finds hitRows (at least rows).
    SkinnedPopupMenu(PopupCascade& cascade, QWidget* parent, const Look& look, std::int32_t rows,
                     std::int32_t hitRows);

    std::int32_t rowCount() const noexcept { return m_rows; }
    int rowWidth() const noexcept { return m_width; }
    int rowHeight() const noexcept { return m_rowHeight; }
    // Height of the area the menu keeps: its rows and the line below them.
    int areaHeight() const noexcept;
    std::int32_t hoveredRow() const noexcept { return m_hovered; }
    bool pressed() const noexcept { return m_pressed; }
    // A menu without rows keeps no area at all, so it is not shown.
    void showIfItHasRows();
    // Hides the popups opened from this one, newest first (a Wayland compositor takes popups
    // down only in that order), then this one.
    void hideWithPopups();
    QImage render() const;
    // The rows, named by their texts.
    std::vector<SkinnedControl> accessibleControls() const override;

protected:
    PopupCascade& cascade() const noexcept { return m_cascade; }
    void setPressed(bool pressed) noexcept { m_pressed = pressed; }
    // Rows 1..rowCount() in the cascade's language font, centred; a menu may draw its own.
    virtual void drawRowTexts(QPainter& painter) const;
    virtual QString rowText(std::int32_t row) const;
    // After the row under the pointer changed and was repainted.
    virtual void hoveredRowChanged() {}

    SkinnedPopupMenu* childPopup() const noexcept { return m_child.data(); }
    // Shows child (which this menu owns from now on) with its top left at a screen point.
    void openChildPopup(SkinnedPopupMenu* child, QPoint screenTopLeft);
    void destroyChildPopup();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Accepts the press; a popup's own closing on outside presses is the cascade's.
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Child windows do not hide with their parent window.
    void hideEvent(QHideEvent* event) override;

private:
    // Whether pos (this popup's coordinates) is on its rows' area.
    bool onArea(QPoint pos) const;
    // This popup or the popup it was opened from (and so on) with the screen point on its
    // area, else null.
    SkinnedPopupMenu* popupAt(QPoint globalPos);
    // Hands a pointer event over to another widget in its coordinates.
    static void forward(QMouseEvent* event, QWidget* receiver);

    PopupCascade& m_cascade;
    QString m_picturePrefix;
    std::int32_t m_rows;
    std::int32_t m_hitRows;
    int m_width = 0;
    int m_rowHeight = 0;
    std::int32_t m_hovered;
    std::int32_t m_painted;
    bool m_pressed = false;
    QPointer<SkinnedPopupMenu> m_child;
};

} // namespace vel
