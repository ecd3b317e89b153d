// The left-button warning: a modal question shaped by its mask picture and transparent outside
// it, a popup of the main window placed at the popup point of the button row (so a Wayland
// compositor puts it there too). It ends with kConfirm or kCancel; Escape and a press outside
// it cancel.
#pragma once

#include "core/skin/skin_layout.h"
#include "ui/skinned_controls.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vel {

class SkinPictureCache;

class WarningDlg : public QDialog, public SkinnedControls {
    Q_OBJECT
public:
    static constexpr int kConfirm = 1;
    static constexpr int kCancel = 2;
    static constexpr int kFontTenths = 110;

    WarningDlg(const SkinLayout& layout, SkinPictureCache& pictures,
               std::filesystem::path skinFolder, QPoint at, QWidget* parent);

    // 1 over the confirm control, 2 over cancel, kNoHit elsewhere.
    std::int32_t hoveredControl() const noexcept { return m_hovered; }
    int paintCount() const noexcept { return m_paints; }
    // The mask's region: where the dialog exists.
    const QRegion& shape() const noexcept { return m_shape; }
    QImage render() const;
    // Confirm, cancel and the text, by their captions.
    std::vector<SkinnedControl> accessibleControls() const override;

public slots:
    // Escape and the window's close give cancel.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::int32_t controlAt(QPoint pos) const;

    SkinLayout m_layout;
    SkinPictureCache& m_pictures;
    std::filesystem::path m_skinFolder;
    QRegion m_shape;
    std::int32_t m_hovered;
    std::int32_t m_painted;
    // Where the left button went down; a release answers only on the control pressed.
    std::optional<QPoint> m_pressedAt;
    int m_paints = 0;
};

} // namespace vel
