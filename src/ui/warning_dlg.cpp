/*
 * Runs the skinned warning dialog. The mask picture fixes its shape and size. Each paint builds
 * one image from the normal picture, the over picture inside the hovered control and the white
 * captions. Mouse and key events end the dialog through done() with kConfirm or kCancel. m_hovered
 * and m_painted together make mouse moves repaint only when the hovered control changes. A click
 * answers only when hitTestClick accepts both the recorded press point and the release point.
 * Enter confirms, and Escape and reject() both end with kCancel.
 */
#include "ui/warning_dlg.h"

#include "core/skin/skin_rect.h"
#include "ui/skin_fonts.h"
#include "ui/skin_image.h"
#include "ui/skin_picture_cache.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <array>
#include <utility>

namespace vel {
namespace {

// Entries of the warning layout.
constexpr std::size_t kConfirmEntry = 0;
constexpr std::size_t kCancelEntry = 1;
// The first three layout entries carry captions: the two controls first, then entry 2, which is
// drawn and exposed as static text.
constexpr std::size_t kTextEntries = 3;
// Only entries 0 and 1 are hit-tested, and their order here must match controlOf.
constexpr std::size_t kControlCount = 2;

// Rectangles are given in entry order, so controlOf can read the hit test's result as a layout
// entry index.
std::array<SkinRect, kControlCount> controlRects(const SkinLayout& layout) {
    return {layout.rect(kConfirmEntry), layout.rect(kCancelEntry)};
}

// Maps entry 0 to kConfirm (1) and entry 1 to kCancel (2). Any other value, kNoHit included,
// becomes kNoHit.
std::int32_t controlOf(std::int32_t entry) {
    return entry == static_cast<std::int32_t>(kConfirmEntry)  ? WarningDlg::kConfirm
           : entry == static_cast<std::int32_t>(kCancelEntry) ? WarningDlg::kCancel
                                                              : kNoHit;
}

} // namespace

WarningDlg::WarningDlg(const SkinLayout& layout, SkinPictureCache& pictures,
                       std::filesystem::path skinFolder, QPoint at, QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), m_layout(layout), m_pictures(pictures),
      m_skinFolder(std::move(skinFolder)), m_hovered(kNoHit), m_painted(kNoHit) {
    setObjectName(QStringLiteral("WarningDlg"));
    setModal(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TranslucentBackground);
    const MaskRegion mask =
        buildMaskRegion(m_pictures.picture(m_skinFolder, QStringLiteral("warning_mask.jpg")));
    m_shape = mask.region;
    // If the mask picture gives a zero width or height, the dialog keeps its default size and no
    // mask is set, though m_shape is still stored.
    if (mask.width > 0 && mask.height > 0) {
        setFixedSize(mask.width, mask.height);
        setMask(m_shape);
    }
    move(at);
}

std::int32_t WarningDlg::controlAt(QPoint pos) const {
    return controlOf(hitTestRects(pos.x(), pos.y(), controlRects(m_layout), kControlCount));
}

QImage WarningDlg::render() const {
    // The image starts black at the dialog's current size, so any part the pictures leave
    // uncovered shows black.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.drawImage(0, 0, m_pictures.picture(m_skinFolder, QStringLiteral("warning_normal.jpg")));
    // Only the hovered control's rectangle is copied from the over picture; everything else keeps
    // the normal look.
    if (m_hovered == kConfirm || m_hovered == kCancel) {
        const std::size_t entry = m_hovered == kConfirm ? kConfirmEntry : kCancelEntry;
        copyControlRect(p, m_pictures.picture(m_skinFolder, QStringLiteral("warning_over.jpg")),
                        m_layout.rect(entry));
    }
    const QFont font = pointFont(QStringLiteral("微软雅黑"), kFontTenths);
    // Captions are drawn last so they sit on top of the over picture.
    for (std::size_t i = 0; i < kTextEntries; ++i) {
        drawCentredText(p, m_layout.rect(i), QString::fromStdU16String(m_layout.caption(i)),
                        Qt::white, font);
    }
    return image;
}

std::vector<SkinnedControl> WarningDlg::accessibleControls() const {
    std::vector<SkinnedControl> controls;
    for (std::size_t i = 0; i < kTextEntries; ++i) {
        const SkinRect r = m_layout.rect(i);
        // Since kControlCount is 2, entries 0 and 1 are reported as buttons and entry 2 as static
        // text.
        controls.push_back({QString::fromStdU16String(m_layout.caption(i)),
                            QRect(r.x, r.y, r.width, r.height),
                            i < kControlCount ? QAccessible::Button : QAccessible::StaticText});
    }
    return controls;
}

void WarningDlg::paintEvent(QPaintEvent*) {
    ++m_paints;
    QPainter p(this);
    // An empty shape means no mask was set, so painting is left unclipped.
    if (!m_shape.isEmpty()) {
        p.setClipRegion(m_shape, Qt::IntersectClip);
    }
    p.drawImage(0, 0, render());
}

void WarningDlg::mouseMoveEvent(QMouseEvent* event) {
    m_hovered = controlAt(event->position().toPoint());
    // Moving from one point of confirm to another leaves m_hovered equal to m_painted and
    // schedules no repaint. Only a change of control calls update().
    if (m_hovered != m_painted) {
        m_painted = m_hovered;
        update();
    }
}

void WarningDlg::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressedAt = event->position().toPoint();
    }
}

void WarningDlg::mouseReleaseEvent(QMouseEvent* event) {
    QDialog::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    m_hovered = controlAt(at);
    // Taking and clearing the press point means each left press answers at most one release. A
    // release with no recorded left press does nothing, for example one whose press began outside
    // the dialog.
    const std::optional<QPoint> pressedAt = std::exchange(m_pressedAt, std::nullopt);
    if (!pressedAt) {
        return;
    }
    const std::int32_t clicked = controlOf(hitTestClick(
        pressedAt->x(), pressedAt->y(), at.x(), at.y(), controlRects(m_layout), kControlCount));
    // If hitTestClick does not place the click on a control, the dialog stays open.
    if (clicked == kConfirm || clicked == kCancel) {
        done(clicked);
    }
}

void WarningDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter confirms directly. Escape goes through reject() so it shares the cancel path.
        done(kConfirm);
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void WarningDlg::reject() {
    // Ends with kCancel (2) rather than QDialog's rejected code, so the window's close and Escape
    // give the same result as the cancel control.
    done(kCancel);
}

} // namespace vel
