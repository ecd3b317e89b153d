/*
 * Implements the shared menu popup. The constructor takes the row width and row height from the
 * mask picture, then sets the window size and a mask around the rows' area. A paint composes
 * render(): the normal picture, the over or down band on the hovered row, then the row texts.
 * Pointer events off the area are routed in event() to an older popup under the pointer or to the
 * main window, and a press there closes the cascade. A move re-hit-tests the rows and repaints on
 * a change. One child popup hangs off each menu and is torn down when it hides.
 */
#include "ui/skinned_popup_menu.h"

#include "core/skin/popup_menu_rules.h"
#include "core/skin/skin_rect.h"
#include "ui/popup_cascade.h"
#include "ui/skin_fonts.h"
#include "ui/skin_image.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vel {

// m_hovered and m_painted both start at kNoHit, so the first move onto a row repaints.
SkinnedPopupMenu::SkinnedPopupMenu(PopupCascade& cascade, QWidget* parent, const Look& look,
                                   std::int32_t rows, std::int32_t hitRows)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_cascade(cascade),
      m_picturePrefix(look.picturePrefix), m_rows(rows), m_hitRows(hitRows), m_hovered(kNoHit),
      m_painted(kNoHit) {
    setObjectName(look.objectName);
    // The mask shapes input only on Wayland and under a compositor: the pixels outside the
    // rows stay transparent instead.
    setAttribute(Qt::WA_TranslucentBackground);
    // Qt does not erase before painting, since paintEvent covers the rows' area with one opaque
    // image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Needed so hover moves without a button held reach mouseMoveEvent.
    setMouseTracking(true);
    // The mask is read only for its size: its width becomes the row width, and popupRowHeight
    // derives the row height from its height and look.bands.
    const QImage mask = m_cascade.picture(m_picturePrefix + QStringLiteral("mask.jpg"));
    m_width = mask.width();
    m_rowHeight = popupRowHeight(mask.height(), look.bands);
    // A Wayland compositor keeps a popup's whole window on the screen, moving or flipping it:
    // there the window is only its rows, so the invisible rest does not push them away from
    // their row.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // On Wayland, with a usable area, the window is exactly the area; otherwise it takes
    // look.windowSize.
    resize(wayland && areaHeight() > 0 && m_width > 0 ? QSize(m_width, areaHeight())
                                                      : look.windowSize);
    // Without rows no mask is set; showIfItHasRows never shows such a menu.
    if (areaHeight() > 0) {
        setMask(QRegion(0, 0, m_width, areaHeight()));
    }
}

int SkinnedPopupMenu::areaHeight() const noexcept {
    return popupAreaHeight(m_rows, m_rowHeight);
}

void SkinnedPopupMenu::showIfItHasRows() {
    // A width of 0 means the mask picture gave a null image.
    if (areaHeight() > 0 && m_width > 0) {
        show();
    }
}

QImage SkinnedPopupMenu::render() const {
    // At least 1x1, so the painter always has a device. Pixels not covered by the normal picture
    // stay black.
    QImage image(std::max(m_width, 1), std::max(areaHeight(), 1), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.drawImage(0, 0, m_cascade.picture(m_picturePrefix + QStringLiteral("normal.jpg")));
    if (m_hovered != kNoHit) {
        const QImage band =
            m_cascade.picture(m_picturePrefix + (m_pressed ? QStringLiteral("down.jpg")
                                                           : QStringLiteral("over.jpg")));
        // Rows are 1-based: hovered row 3 with a row height of 20 takes the band's strip from y
        // 40, 20 high.
        copyControlRect(p, band, SkinRect{0, (m_hovered - 1) * m_rowHeight, m_width, m_rowHeight});
    }
    // Texts come last so they lie over the band.
    drawRowTexts(p);
    return image;
}

void SkinnedPopupMenu::drawRowTexts(QPainter& painter) const {
    for (std::int32_t row = 1; row <= m_rows; ++row) {
        const QString text = rowText(row);
        // Each row's text is centred in its own strip, in the font forText picks for the language
        // font and that text.
        drawCentredText(painter, SkinRect{0, (row - 1) * m_rowHeight, m_width, m_rowHeight}, text,
                        Qt::white, m_cascade.fonts().forText(m_cascade.languageFont(), text));
    }
}

// The base has no texts, so its rows draw blank and accessibleControls lists none of them.
QString SkinnedPopupMenu::rowText(std::int32_t) const {
    return {};
}

void SkinnedPopupMenu::openChildPopup(SkinnedPopupMenu* child, QPoint screenTopLeft) {
    // At most one child: the previous one is hidden with its own popups and deleted first.
    destroyChildPopup();
    m_child = child;
    // Placed before it is shown; a child without rows stays hidden but is still owned and
    // destroyed later.
    child->move(screenTopLeft);
    child->showIfItHasRows();
}

void SkinnedPopupMenu::hideWithPopups() {
    destroyChildPopup();
    hide();
}

void SkinnedPopupMenu::destroyChildPopup() {
    // Grandchildren go before the child. deleteLater is used because the child may still be
    // handling an event, and the pointer is cleared at once because the deletion comes later.
    if (m_child) {
        m_child->hideWithPopups();
        m_child->deleteLater();
        m_child.clear();
    }
}

bool SkinnedPopupMenu::onArea(QPoint pos) const {
    // Points in the window's transparent remainder below the area count as off it.
    return QRect(0, 0, m_width, areaHeight()).contains(pos);
}

SkinnedPopupMenu* SkinnedPopupMenu::popupAt(QPoint globalPos) {
    // Climbs through the parents while they are menus, nearest first, and stops at the first
    // widget that is not one.
    for (QWidget* w = this; w != nullptr; w = w->parentWidget()) {
        auto* popup = qobject_cast<SkinnedPopupMenu*>(w);
        if (popup == nullptr) {
            break;
        }
        if (popup->isVisible() && popup->onArea(popup->mapFromGlobal(globalPos))) {
            return popup;
        }
    }
    return nullptr;
}

void SkinnedPopupMenu::forward(QMouseEvent* event, QWidget* receiver) {
    const QPointF global = event->globalPosition();
    // Same button, buttons, modifiers and screen position; only the local position is remapped. It
    // is sent synchronously.
    QMouseEvent moved(event->type(), receiver->mapFromGlobal(global), global, event->button(),
                      event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(receiver, &moved);
}

bool SkinnedPopupMenu::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Events on this popup's own area take the normal path below.
        if (onArea(mouse->position().toPoint())) {
            break;
        }
        const QPoint global = mouse->globalPosition().toPoint();
        if (SkinnedPopupMenu* owner = popupAt(global)) {
            forward(mouse, owner);
            return true;
        }
        QWidget& main = m_cascade.mainWindow();
        // The main window counts only while it is visible and the point lies inside it; otherwise
        // the event is swallowed.
        const bool overMain = main.isVisible() && main.rect().contains(main.mapFromGlobal(global));
        const bool press =
            event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease;
        if (press) {
            // Deleted later: this popup is still handling the event.
            m_cascade.destroyFunctionMenu();
        }
        // What the main window would have had without the cascade's grab: its hover, the
        // release of the press that opened the cascade, a press on another row.
        if (overMain) {
            forward(mouse, &main);
        }
        // Off-area pointer events never reach QWidget::event of this popup.
        return true;
    }
    case QEvent::Enter: {
        // A compositor may say only where the pointer entered and send no move until it moves
        // again: the row it stopped on lights, and opens its sub-menu, as a move there would.
        // An entry off the rows hands nothing on.
        auto* enter = static_cast<QEnterEvent*>(event);
        if (onArea(enter->position().toPoint())) {
            QMouseEvent move(QEvent::MouseMove, enter->position(), enter->globalPosition(),
                             Qt::NoButton, QGuiApplication::mouseButtons(),
                             QGuiApplication::keyboardModifiers());
            // Called directly rather than sent, so it skips the routing above; buttons and
            // modifiers come from the application, since an enter event carries none.
            mouseMoveEvent(&move);
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void SkinnedPopupMenu::mousePressEvent(QMouseEvent* event) {
    // Accepted so the press does not travel to the parent.
    event->accept();
}

void SkinnedPopupMenu::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape closes the whole cascade, not only this popup; other keys go to the base.
        m_cascade.destroyFunctionMenu();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SkinnedPopupMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Nothing is drawn outside the area, which stays transparent.
    p.drawImage(0, 0, render());
}

void SkinnedPopupMenu::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Hit-tests over m_hitRows, which can exceed the drawn rows.
    m_hovered = hitTestRows(pos.x(), pos.y(), m_width, m_rowHeight, m_hitRows);
    // m_painted keeps moves within one row from repainting.
    if (m_hovered != m_painted) {
        m_painted = m_hovered;
        // Repainted synchronously before the hook, so an override sees the new row already drawn.
        repaint();
        hoveredRowChanged();
    }
}

void SkinnedPopupMenu::hideEvent(QHideEvent* event) {
    // The child is torn down before this popup's own hide completes.
    destroyChildPopup();
    QWidget::hideEvent(event);
}

std::vector<SkinnedControl> SkinnedPopupMenu::accessibleControls() const {
    std::vector<SkinnedControl> rows;
    for (std::int32_t row = 1; row <= m_rows; ++row) {
        const QString text = rowText(row);
        // Rows without text are left out; each listed rect is the same strip the row is drawn in.
        if (!text.isEmpty()) {
            rows.push_back({text, QRect(0, (row - 1) * m_rowHeight, m_width, m_rowHeight),
                            QAccessible::MenuItem});
        }
    }
    return rows;
}

} // namespace vel
