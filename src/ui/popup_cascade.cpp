/*
 * Backs the function menu cascade with the driver's state and the main window's fonts and
 * pictures, and keeps the one open CMenuDlg in a guarded pointer. Opening destroys any previous
 * menu, records the button, reloads the macro names and shows a new menu as a child of the main
 * window. assign and keepLeftButton then edit the profile for that recorded button. A choice calls
 * closeAfterChoice, which sets a one-shot flag that takeCloseRequest reads and clears during the
 * main window's paint.
 */
#include "ui/popup_cascade.h"

#include "core/driver/driver.h"
#include "core/macros/macro_editor.h"
#include "core/settings/settings_edits.h"
#include "core/skin/skin_rect.h"
#include "ui/c_menu_dlg.h"
#include "ui/skin_fonts.h"
#include "ui/skin_picture_cache.h"

#include <QWidget>

namespace vel {

PopupCascade::PopupCascade(Driver& driver, const SkinFonts& fonts, SkinPictureCache& pictures,
                           QWidget& mainWindow)
    : m_driver(driver), m_fonts(fonts), m_pictures(pictures), m_mainWindow(mainWindow) {}

PopupCascade::~PopupCascade() {
    // The menu is a child of the main window; it must not outlive what it reads.
    delete m_menu.data();
}

void PopupCascade::openFunctionMenu(int button, QPoint screenPoint) {
    // An open menu and its popups go first, so at most one function menu exists at a time.
    destroyFunctionMenu();
    m_button = button;
    // Before the macros are loaded the editor is null and no names are read.
    if (MacroEditor* macros = m_driver.macroEditor()) {
        macros->loadMacroNames();
    }
    m_menu = new CMenuDlg(*this, &m_mainWindow);
    m_menu->move(screenPoint);
    m_menu->show();
}

void PopupCascade::destroyFunctionMenu() {
    if (m_menu) {
        // Hidden at once, deleted when control is back in the event loop: this may run from
        // inside one of the cascade's own event handlers.
        m_menu->hideWithPopups();
        m_menu->deleteLater();
        m_menu.clear();
    }
}

bool PopupCascade::takeCloseRequest() noexcept {
    // Read and cleared together, so one request is honoured by one paint only.
    const bool request = m_closeRequest;
    m_closeRequest = false;
    return request;
}

CMenuDlg* PopupCascade::functionMenu() const noexcept {
    return m_menu.data();
}

std::filesystem::path PopupCascade::skinFolder() const {
    return m_driver.state().skinFolder;
}

QImage PopupCascade::picture(const QString& fileName) const {
    return m_pictures.picture(skinFolder(), fileName);
}

const QFont& PopupCascade::languageFont() const {
    return m_fonts.languageFont(m_driver.state().language);
}

QString PopupCascade::functionText(std::int32_t code) const {
    return QString::fromStdU16String(m_driver.functionNames().entry(code));
}

const MacroGroups* PopupCascade::macroGroups() const {
    const MacroEditor* macros = m_driver.macroEditor();
    return macros == nullptr ? nullptr : &macros->groups();
}

bool PopupCascade::mainPageShown() const {
    // Page 0 is the main page; currentPage is read through load().
    return m_driver.state().currentPage.load() == 0;
}

void PopupCascade::assign(std::int32_t code) {
    // The profile edit targets m_button, the button the last openFunctionMenu recorded (-1 until a
    // menu has been opened).
    const int keyCount = m_driver.state().keyCount;
    m_driver.editProfile(
        [&](SettingsProfile& p) { vel::assignFunction(p, keyCount, m_button, code); });
}

void PopupCascade::keepLeftButton() {
    const int keyCount = m_driver.state().keyCount;
    m_driver.editProfile([&](SettingsProfile& p) { vel::keepLeftButton(p, keyCount, m_button); });
}

void PopupCascade::closeAfterChoice() {
    m_closeRequest = true;
    if (m_menu) {
        m_menu->hideWithPopups();
    }
    // repaint paints at once, so that paint reads the request just set.
    paintMainWindowNow();
}

void PopupCascade::paintMainWindowNow() {
    m_mainWindow.repaint();
}

} // namespace vel
