// The main window: a frameless skinned dialog of the main mask's size with four pages, the
// notification icon and the exit sequence. Everything non-visual is the Driver's.
#pragma once

#include "core/driver/driver_listener.h"
#include "core/settings/messages.h"
#include "core/skin/lighting_preview.h"
#include "core/skin/skin_loader.h"
#include "ui/app_profile_hooks.h"
#include "ui/c_vel_menu.h"
#include "ui/desktop_url_opener.h"
#include "ui/device_hooks.h"
#include "ui/macro_page_controller.h"
#include "ui/popup_cascade.h"
#include "ui/qt_file_dialog_presenter.h"
#include "ui/skin_fonts.h"
#include "ui/skin_image.h"
#include "ui/skin_page_painter.h"
#include "ui/skin_picture_cache.h"
#include "ui/skinned_controls.h"
#include "ui/start_at_login_hooks.h"

#include <QDialog>
#include <QFileSystemWatcher>
#include <QImage>
#include <QPoint>
#include <QRegion>

#include <functional>
#include <future>
#include <memory>
#include <optional>

class QSystemTrayIcon;

namespace vel {

class Driver;
class MessagePresenter;
class SkinProblems;

class CVEL_TamselDlg : public QDialog, public DriverListener, public SkinnedControls {
    Q_OBJECT
public:
    CVEL_TamselDlg(Driver& driver, DeviceHooks hooks, MessagePresenter& messages,
                   QWidget* parent = nullptr);
    ~CVEL_TamselDlg() override;

    // The start-up sequence. Returns false when the program is to end (no mouse, or a skin
    // file of the window missing); the exit sequence has run then.
    bool initDialog();
    // Before initDialog: starts decoding on workers what the window's first frame needs (the
    // mask and the first page's picture now, its selected controls once the layouts are read),
    // while the window reads its files. Without it (a start that stays in the tray) initDialog
    // decodes only the mask, and the page's pictures are decoded when the window is first
    // shown.
    void startFirstFrameDecodes();
    // Before initDialog, for a window shown at once: the tray icon (made and shown) and the
    // start's apply to the mouse come right after the window's first frame instead of ending
    // initDialog. The frame needs neither; the tray icon waits for the session bus and the
    // apply for the settings file to reach the disk. A second at the latest, for a window the
    // display does not expose; never after an exit sequence that came first.
    void applyAfterFirstFrame() noexcept { m_applyAfterFirstFrame = true; }
    // The status the program ends with once the window has ended it: 1 when a skin file or
    // picture cannot be read, at start or after a language switch; 0 otherwise.
    int exitStatus() const noexcept { return m_exitStatus; }

    // The file dialogs of import and export and the opener of the vendor address: the
    // desktop's unless replaced (tests, trace runs). Not owned; null puts the desktop's back.
    void setFileDialogs(FileDialogPresenter* dialogs) noexcept;
    void setUrlOpener(UrlOpener* opener) noexcept;

    void runExitSequence();
    // The exit sequence once the display connection is gone: the mouse's close report and the
    // pointer speed put back, no window touched.
    void runExitSequenceWithoutDisplay();
    void hideToTray();
    void showAndRestore();
    void setStartAtLoginHooks(StartAtLoginHooks hooks) { m_startAtLogin = std::move(hooks); }
    void setAppProfileHooks(AppProfileHooks hooks) { m_appProfiles = std::move(hooks); }
    // Sets the program's icon (the application's window icon) if nothing has yet. Called before
    // the tray icon is made: for a window shown at once that is right after its first frame,
    // which has no title bar to show it in, so its pictures are not read before that frame.
    void setProgramIconHook(std::function<void()> hook) { m_setProgramIcon = std::move(hook); }

    // Seen by tests and the screenshot script.
    std::uint8_t currentPage() const;
    const PageHover& hover() const noexcept { return m_hover; }
    bool pressed() const noexcept { return m_pressed; }
    bool sliderDrag() const noexcept { return m_sliderDrag; }
    const MainWindowLayouts& layouts() const noexcept { return m_layouts; }
    const QRegion& repaintRegion() const noexcept { return m_repaintRegion; }
    QSystemTrayIcon* trayIcon() const noexcept { return m_tray; }
    CVelMenu* trayMenu() const noexcept { return m_trayMenu; }
    bool exited() const noexcept { return m_exited; }
    const LightingPreview& lightingPreview() const noexcept { return m_preview.preview(); }
    bool lightingPreviewRunning() const noexcept { return m_preview.running(); }
    int selectedRow() const noexcept { return m_selectedRow; }
    // Where the function menu of the selected row opens: its left edge, just below it.
    QPoint popupPoint() const noexcept { return m_popupPoint; }
    PopupCascade& popups() noexcept { return m_popups; }
    // The page as the next paint shows it, composed in full.
    QImage renderPage();
    // The decoded skin pictures every skinned window of the program draws from.
    SkinPictureCache& pictures() noexcept { return m_pictures; }
    // Null before initDialog.
    MacroPageController* macroPage() const noexcept { return m_macroPage; }
    // Invokable by name: the memory benchmark shows every page through it.
    Q_INVOKABLE void goToPage(std::uint8_t page);

    // The common controls and those of the page shown, named by their captions.
    std::vector<SkinnedControl> accessibleControls() const override;

    // DriverListener, called from any thread.
    void repaintRequested() override;
    void showMessage(const std::u16string& text) override;
    void deviceRemoved() override;

signals:
    // The program ends: the application quits its event loop.
    void programEnded();
    // The first frame has been painted and handed to the display: what the window does not
    // need for it (the simulated mouse's panel) comes after this.
    void firstFramePainted();

public slots:
    void onPrepareForSleep(bool sleeping);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool loadSkinLayouts(SkinProblems& problems);
    // Tells which skin file cannot be read and why, and makes the start's status 1; false.
    bool skinFileUnreadable(SkinFile file);
    bool reloadLanguageLayouts();
    void takeMainLayout(SkinLayout main);
    void createTrayIcon();
    void createMacroPage();
    void updateHover(QPoint pos);
    PageHover hitTest(QPoint pos) const;
    std::size_t mainHitCount() const;
    void requestFullRepaint();
    // config.ini changed on disk (another program, or this one): the core decides whether the
    // profile shown is read again.
    void watchSettingsFile();
    void settingsFileChanged();
    bool recordGuardAllows();
    void buttonDownActions(QPoint pos);
    void buttonUpAction(std::int32_t entry);
    void leaveMacroPageControls();
    void enterLightingPage();
    void openFunctionMenu(std::int32_t row);
    void startWindowMove();
    SkinRect advancedRect(int entry) const;
    PagePaintState paintState() const;
    template <typename Edit> void edit(Edit&& e);
    std::int32_t appliedLightingMode() const;
    bool recording() const;
    void applySettings();
    QString languageText(const char* english, const char* other) const;

    // The settings operations of the common controls and the logo.
    void revertAndHide();
    void importSettings();
    void exportSettings();
    void restoreFactorySettings();
    void selectLanguage(int language);
    void openVendorWebAddress();
    // The question before a command that cannot be undone: true for Confirm.
    bool confirmed(MessageId question);

    Driver& m_driver;
    DeviceHooks m_hooks;
    StartAtLoginHooks m_startAtLogin;
    AppProfileHooks m_appProfiles;
    MessagePresenter& m_messages;
    MainWindowLayouts m_layouts;
    SkinFonts m_fonts;
    SkinPictureCache m_pictures;
    SkinPagePainter m_painter;
    QRegion m_repaintRegion;
    PageHover m_hover;
    PageHover m_painted;
    bool m_pressed = false;
    // Where the left button went down on the window; a release runs only the control pressed.
    std::optional<QPoint> m_pressedAt;
    bool m_sliderDrag = false;
    bool m_exited = false;
    int m_exitStatus = 0;
    bool m_noTrayTold = false;
    bool m_framePainted = false;
    bool m_firstFrameDecodes = false;
    bool m_applyAfterFirstFrame = false;
    std::function<void()> m_setProgramIcon;
    bool m_startApplied = false;
    // The window's shape, built on a worker from the mask when the first frame is decoded ahead.
    std::future<MaskRegion> m_maskAhead;
    bool m_layoutsRead = false;
    // The page whose over picture was asked for after its first paint.
    std::optional<std::uint8_t> m_hoverPicturesAsked;
    int m_selectedRow = kNoHit;
    QPoint m_popupPoint;
    LightingPreviewWorker m_preview;
    PopupCascade m_popups;
    QSystemTrayIcon* m_tray = nullptr;
    CVelMenu* m_trayMenu = nullptr;
    MacroPageController* m_macroPage = nullptr;
    QFileSystemWatcher* m_settingsWatcher = nullptr;
    QtFileDialogPresenter m_qtFileDialogs;
    FileDialogPresenter* m_fileDialogs = &m_qtFileDialogs;
    DesktopUrlOpener m_desktopUrls;
    UrlOpener* m_urlOpener = &m_desktopUrls;
    // Where the window stood when it was hidden, so a show puts it back there.
    std::optional<QPoint> m_hiddenAt;
};

} // namespace vel
