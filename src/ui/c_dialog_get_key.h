// The skinned modal dialog that asks for the key a key step of a macro produces: it takes the
// whole keyboard while open, shows the last key pressed or released by name, and reports it on
// confirm (the main window's message 2027). Escape, Enter and F10 are captured like any key.
#pragma once

#include "core/skin/skin_layout.h"
#include "ui/skinned_controls.h"

#include <QDialog>
#include <QFont>
#include <QRegion>

#include <cstdint>
#include <filesystem>

namespace vel {

class KeyboardGrab;
class MessagePresenter;

class CDialogGetKey : public QDialog, public SkinnedControls {
    Q_OBJECT
public:
    static constexpr int kKeyEntry = 0;
    static constexpr int kConfirmEntry = 1;
    static constexpr int kCancelEntry = 2;

    struct Setup {
        std::filesystem::path skinFolder;
        int language = 1;
        // The main window's title.
        QString title;
        // The step's key and its name, shown until a key is captured.
        std::uint8_t key = 0;
        QString keyName;
    };

    CDialogGetKey(Setup setup, KeyboardGrab& grab, MessagePresenter& messages,
                  QWidget* parent = nullptr);
    ~CDialogGetKey() override;

    // Reads the keyset skin file and the mask; false (its message shown) when the file is
    // missing: the dialog is then not run and the step stays as it was.
    bool initDialog();

    std::uint8_t capturedKey() const noexcept { return m_key; }
    const QString& capturedKeyName() const noexcept { return m_keyName; }
    int hovered() const noexcept { return m_hovered; }
    const SkinLayout& layout() const noexcept { return m_layout; }
    QImage render() const;
    // The key shown and the captions, as drawn.
    std::vector<SkinnedControl> accessibleControls() const override;

    // One key event of the grab (X keycode).
    void takeKey(std::uint32_t keycode);

    void done(int result) override;

signals:
    // Confirm: usage is the captured HID usage.
    void keyConfirmed(std::uint8_t usage);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void releaseGrab();

    Setup m_setup;
    KeyboardGrab& m_grab;
    MessagePresenter& m_messages;
    SkinLayout m_layout;
    QFont m_keyFont;
    int m_hovered;
    QSize m_maskSize;
    QRegion m_shape;
    std::uint8_t m_key;
    QString m_keyName;
    bool m_grabbing = false;
};

} // namespace vel
