/*
 * Runs the skinned key-capture dialog. initDialog must succeed before the dialog is shown: it
 * loads the keyset layout and the mask that give the window its size and shape. Showing it starts
 * the keyboard grab, whose keys reach takeKey and become the shown HID usage and name. Painting
 * draws render's picture, with the control under the mouse taken from the pressed image. A left
 * click on the confirm entry emits keyConfirmed, then closes; cancel just closes. done and the
 * destructor both release the grab.
 */
#include "ui/c_dialog_get_key.h"

#include "core/macros/keycode_virtual_keys.h"
#include "core/settings/key_names.h"
#include "core/settings/messages.h"
#include "core/skin/skin_loader.h"
#include "core/skin/skin_rect.h"
#include "ui/keyboard_grab.h"
#include "ui/message_presenter.h"
#include "ui/skin_fonts.h"
#include "ui/skin_image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace vel {
namespace {

constexpr int kKeyFontTenths = 110;
const QColor kCaptionColour(255, 255, 255);
const QColor kKeyColour(0, 216, 255);

QString qs(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

} // namespace

CDialogGetKey::CDialogGetKey(Setup setup, KeyboardGrab& grab, MessagePresenter& messages,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_setup(std::move(setup)),
      m_grab(grab), m_messages(messages),
      m_keyFont(pointFont(QStringLiteral("Adobe黑体Std"), kKeyFontTenths)), m_hovered(kNoHit),
      m_key(m_setup.key), m_keyName(m_setup.keyName) {
    setObjectName(QStringLiteral("CDialogGetKey"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Shaped by its mask for input, transparent outside it for the eye.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(m_setup.title);
}

CDialogGetKey::~CDialogGetKey() {
    releaseGrab();
}

bool CDialogGetKey::initDialog() {
    const std::int32_t language = m_setup.language;
    const QString malformed = qs(messageText(MessageId::KeyCaptureSkinMalformed, language));
    // A malformed skin is reported over this dialog through the callback, while a missing file is
    // reported over the parent below, since the dialog will then never be shown.
    auto layout = loadKeyCaptureLayout(m_setup.skinFolder, language, [this, malformed] {
        m_messages.showMessage(this, malformed);
    });
    if (!layout) {
        m_messages.showMessage(parentWidget(),
                               qs(messageText(MessageId::KeyCaptureSkinMissing, language)));
        return false;
    }
    m_layout = std::move(*layout);
    const MaskRegion mask =
        buildMaskRegion(loadSkinImage(m_setup.skinFolder, QStringLiteral("keyset_mask.jpg")));
    m_maskSize = QSize(mask.width, mask.height);
    // An empty mask, such as when its image cannot be read, leaves the size free and m_shape
    // empty, so painting does not clip and render falls back to the widget's size.
    if (!m_maskSize.isEmpty()) {
        setFixedSize(m_maskSize);
        setMask(mask.region);
        m_shape = mask.region;
    }
    return true;
}

void CDialogGetKey::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag keeps a second show from starting the grab twice; releaseGrab clears it.
    if (!m_grabbing) {
        m_grabbing = true;
        m_grab.start(this, [this](const KeyboardGrab::Key& key) { takeKey(key.keycode); });
    }
}

void CDialogGetKey::releaseGrab() {
    // Called from both done and the destructor; the flag makes the second call do nothing.
    if (m_grabbing) {
        m_grabbing = false;
        m_grab.stop();
    }
}

void CDialogGetKey::done(int result) {
    releaseGrab();
    QDialog::done(result);
}

void CDialogGetKey::takeKey(std::uint32_t keycode) {
    // The keycode is turned into a HID usage first and the name is taken from that usage, so the
    // shown name always matches the value keyConfirmed sends.
    m_key = usageFromKeycode(keycode, m_setup.language);
    m_keyName = qs(keyName(m_key, m_setup.language));
    update();
}

QImage CDialogGetKey::render() const {
    const QSize size = m_maskSize.isEmpty() ? this->size() : m_maskSize;
    QImage page = loadSkinImage(m_setup.skinFolder, QStringLiteral("keyset_normal.jpg"));
    if (page.isNull()) {
        page = QImage(size, QImage::Format_RGB32);
        page.fill(Qt::black);
    }
    // The skin picture is brought to RGB32 before painting, whatever format it was loaded in.
    page = page.convertToFormat(QImage::Format_RGB32);
    QPainter p(&page);
    if (m_hovered != kNoHit) {
        // Only the hovered control's rectangle is copied from the pressed picture, so one control
        // looks pressed.
        copyControlRect(p, loadSkinImage(m_setup.skinFolder, QStringLiteral("keyset_down.jpg")),
                        m_layout.rect(static_cast<std::size_t>(m_hovered)));
    }
    for (std::size_t e = 0; e < kKeyCaptureEntryCount; ++e) {
        // Entry kKeyEntry shows the captured key's name in the key colour; every other entry shows
        // its skin caption.
        if (static_cast<int>(e) == kKeyEntry) {
            drawCentredText(p, m_layout.rect(e), m_keyName, kKeyColour, m_keyFont);
        } else {
            drawCentredText(p, m_layout.rect(e), qs(m_layout.caption(e)), kCaptionColour,
                            m_keyFont);
        }
    }
    return page;
}

std::vector<SkinnedControl> CDialogGetKey::accessibleControls() const {
    std::vector<SkinnedControl> controls;
    for (std::size_t e = 0; e < kKeyCaptureEntryCount; ++e) {
        const bool key = static_cast<int>(e) == kKeyEntry;
        const QString name = key ? m_keyName : qs(m_layout.caption(e));
        const SkinRect r = m_layout.rect(e);
        // Entries with no text or a zero-sized rectangle are not offered as controls.
        if (!name.isEmpty() && r.width > 0 && r.height > 0) {
            controls.push_back({name, QRect(r.x, r.y, r.width, r.height),
                                key ? QAccessible::StaticText : QAccessible::Button});
        }
    }
    return controls;
}

void CDialogGetKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_shape.isEmpty()) {
        // Clipping to the mask keeps painting inside the shaped window.
        p.setClipRegion(m_shape, Qt::IntersectClip);
    }
    p.drawImage(0, 0, render());
}

void CDialogGetKey::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Mouse tracking, set in the constructor, makes moves arrive with no button held, so the hover
    // follows the pointer.
    m_hovered = hitTestRects(pos.x(), pos.y(), m_layout.rects(), kKeyCaptureEntryCount);
    update();
}

void CDialogGetKey::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_hovered = hitTestRects(pos.x(), pos.y(), m_layout.rects(), kKeyCaptureEntryCount);
    // Any button refreshes the hover, but only the left button below confirms or cancels.
    if (m_hovered != kNoHit) {
        update();
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (m_hovered == kConfirmEntry) {
        // Emitted before done so the receiver acts while the dialog is still open; confirm and
        // cancel both end with result 0, so only this signal tells them apart.
        emit keyConfirmed(m_key);
        done(0);
    } else if (m_hovered == kCancelEntry) {
        done(0);
    }
}

void CDialogGetKey::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter would end the dialog, F10 open the system menu: none of them may.
    event->accept();
}

} // namespace vel
