// The state the main window shares with the function menu cascade: the button being assigned,
// the open function menu, the close-popup request its next paint honours, and what the popups
// read (pictures, fonts, names, macro groups) and do (assign a code, close the cascade).
#pragma once

#include "ui/c_menu_dlg.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <filesystem>

class QWidget;

namespace vel {

class Driver;
struct MacroGroups;
class SkinPictureCache;
struct SkinFonts;

class PopupCascade {
public:
    PopupCascade(Driver& driver, const SkinFonts& fonts, SkinPictureCache& pictures,
                 QWidget& mainWindow);
    PopupCascade(const PopupCascade&) = delete;
    PopupCascade& operator=(const PopupCascade&) = delete;
    ~PopupCascade();

    // A fresh function menu for button `button` (0-based) with its top left at `screenPoint`
    // (the main window's mapToGlobal of the place); an open one goes first. The macro names are
    // read again for the sub-menus.
    void openFunctionMenu(int button, QPoint screenPoint);
    // Removes the function menu and everything it opened.
    void destroyFunctionMenu();
    // True once after a choice asked for the cascade to close; the main window's paint reads it.
    bool takeCloseRequest() noexcept;
    // The function menu while it exists (shown or closed), else null.
    CMenuDlg* functionMenu() const noexcept;
    int selectedButton() const noexcept { return m_button; }

    // What the popups read.
    std::filesystem::path skinFolder() const;
    // A skin picture through the main window's cache; keep it for one paint only.
    QImage picture(const QString& fileName) const;
    const QFont& languageFont() const;
    const SkinFonts& fonts() const { return m_fonts; }
    // The name of fixed code 1-54 in the language in force.
    QString functionText(std::int32_t code) const;
    // Null before the macros are loaded.
    const MacroGroups* macroGroups() const;
    bool mainPageShown() const;
    // The window the cascade's popups stand beside.
    QWidget& mainWindow() const noexcept { return m_mainWindow; }

    // What the popups do: the code goes to the selected button with the left-button rule.
    void assign(std::int32_t code);
    // The left-button rule alone, for a choice that chose nothing.
    void keepLeftButton();
    // Sets the close-popup request, closes the function menu (its children with it) and has
    // the main window paint at once.
    void closeAfterChoice();
    // Asks the main window to show the changed assignment now.
    void paintMainWindowNow();

private:
    Driver& m_driver;
    const SkinFonts& m_fonts;
    SkinPictureCache& m_pictures;
    QWidget& m_mainWindow;
    QPointer<CMenuDlg> m_menu;
    int m_button = -1;
    bool m_closeRequest = false;
};

} // namespace vel
