#include "ui/c_vel_tamsel_dlg.h"
#include "ui/app_profiles_dialog.h"

#include "core/driver/display_session.h"
#include "core/driver/driver.h"
#include "core/settings/ini_read_scope.h"
#include "core/settings/messages.h"
#include "core/settings/settings_edits.h"
#include "core/skin/page_controls.h"
#include "core/skin/skin_loader.h"
#include "core/skin/skin_problems.h"
#include "ui/c_about_dlg.h"
#include "ui/confirm_dlg.h"
#include "ui/message_presenter.h"
#include "ui/skin_image.h"
#include "ui/warning_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>
#include <utility>

namespace vel {
namespace {

// Menu commands of the notification icon (English, then the second language).
constexpr std::int32_t kCmdShowWindow = 32801;
constexpr std::int32_t kCmdExitDriver = 32800;
constexpr std::int32_t kCmdShowWindowOther = 32837;
constexpr std::int32_t kCmdExitDriverOther = 32838;
// Commands of the window menu.
constexpr std::int32_t kCmdAbout = 0x10;
constexpr std::int32_t kCmdMinimise = 0xF020;
constexpr std::int32_t kCmdStartAtLogin = 0x11;
constexpr std::int32_t kCmdAppProfiles = 0x12;

// Common controls of the main list.
constexpr std::int32_t kSave = 0;
constexpr std::int32_t kRevertAndHide = 2;
constexpr std::int32_t kApply = 3;
constexpr std::int32_t kFirstProfile = 4;
constexpr std::int32_t kLastProfile = 7;
constexpr std::int32_t kTabMain = 9;
constexpr std::int32_t kTabAdvanced = 10;
constexpr std::int32_t kTabMacro = 11;
constexpr std::int32_t kTabLighting = 12;
constexpr std::int32_t kMinimise = 13;
constexpr std::int32_t kClose = 14;
constexpr std::int32_t kImport = 15;
constexpr std::int32_t kExport = 16;
constexpr std::int32_t kFactory = 17;
constexpr std::int32_t kLanguageOther = 18;
constexpr std::int32_t kLanguageEnglish = 19;

constexpr std::int32_t kRecordButton = 2;
const QString kMaskPicture = QStringLiteral("main_mask.jpg");
// The one filter of the import and export dialogs: settings files.
constexpr char kSettingsFileFilter[] = "All Files(*.ini)";
constexpr auto kApplyDelay = std::chrono::milliseconds(5);
// A window shown at once applies after its first frame, or after this long without one (a
// window manager that maps it on a workspace not shown exposes it only when it is looked at).
constexpr auto kApplyAfterFirstFrameAtLatest = std::chrono::seconds(1);

QString qs(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

} // namespace

CVEL_TamselDlg::CVEL_TamselDlg(Driver& driver, DeviceHooks hooks, MessagePresenter& messages,
                               QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Window), m_driver(driver),
      m_hooks(std::move(hooks)), m_messages(messages), m_painter(m_layouts, m_fonts, m_pictures),
      m_preview(LightingPreviewWorker::Hooks{
          [this] { return currentPage() == kPageLighting; },
          [this] { return m_driver.profile().dpiLevel; },
          [this] { return appliedLightingMode(); },
          [this] { repaintRequested(); },
          &LightingPreviewWorker::sleepFor,
      }),
      m_popups(driver, m_fonts, m_pictures, *this) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // The mask shapes input only on Wayland and under a compositor: the pixels outside it are
    // left transparent instead.
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("CVEL_TamselDlg"));
}

CVEL_TamselDlg::~CVEL_TamselDlg() {
    m_preview.stop();
}

std::uint8_t CVEL_TamselDlg::currentPage() const {
    return m_driver.state().currentPage.load();
}

QString CVEL_TamselDlg::languageText(const char* english, const char* other) const {
    return m_driver.state().language == 1 ? QString::fromUtf8(english) : QString::fromUtf8(other);
}

bool CVEL_TamselDlg::skinFileUnreadable(SkinFile file) {
    const AppState& st = m_driver.state();
    const auto path = skinFilePath(st.skinFolder, st.language, file);
    std::u16string text = skinFileProblem(path, st.language);
    if (text.empty()) {
        // It came back between the loader's look and this one: still no layout was read.
        text = messageText(MessageId::SkinFileUnreadable, st.language) + path.u16string();
    }
    m_messages.showMessage(this, qs(text));
    m_exitStatus = 1;
    return false;
}

bool CVEL_TamselDlg::loadSkinLayouts(SkinProblems& problems) {
    const AppState& st = m_driver.state();
    const auto onMalformed = [&](SkinFile file) {
        return problems.handlerFor(skinFilePath(st.skinFolder, st.language, file));
    };
    auto main = loadMainLayout(st.skinFolder, st.language, onMalformed(SkinFile::Main));
    if (!main) {
        return skinFileUnreadable(SkinFile::Main);
    }
    auto lighting = loadLightingLayout(st.skinFolder, st.language, onMalformed(SkinFile::Lighting));
    if (!lighting) {
        return skinFileUnreadable(SkinFile::Lighting);
    }
    auto advanced = loadAdvancedLayout(st.skinFolder, st.language, onMalformed(SkinFile::Advanced));
    if (!advanced) {
        return skinFileUnreadable(SkinFile::Advanced);
    }
    auto macro = loadMacroLayout(st.skinFolder, st.language, onMalformed(SkinFile::Macro));
    if (!macro) {
        return skinFileUnreadable(SkinFile::Macro);
    }
    takeMainLayout(std::move(*main));
    m_layouts.lighting = std::move(*lighting);
    m_layouts.advanced = std::move(*advanced);
    m_layouts.macro = std::move(*macro);
    return true;
}

void CVEL_TamselDlg::takeMainLayout(SkinLayout main) {
    m_layouts.main = std::move(main);
    for (std::size_t n = 1; n <= kFunctionNameCount; ++n) {
        m_driver.functionNames().setFunctionName(static_cast<int>(n),
                                                 m_layouts.main.functionNames[n]);
    }
}

// After a language switch the window's layouts come again in the switch's order; any file
// missing ends the program as it does at start.
bool CVEL_TamselDlg::reloadLanguageLayouts() {
    const AppState& st = m_driver.state();
    SkinProblems problems;
    const auto onMalformed = [&](SkinFile file) {
        return problems.handlerFor(skinFilePath(st.skinFolder, st.language, file));
    };
    // Told once, whichever way the reload ends.
    struct TellOnce {
        CVEL_TamselDlg& dlg;
        const SkinProblems& problems;
        int language;
        ~TellOnce() {
            if (!problems.empty()) {
                dlg.m_messages.showMessage(&dlg, qs(problems.message(language)));
            }
        }
    } tell{*this, problems, st.language};
    auto main = loadMainLayout(st.skinFolder, st.language, onMalformed(SkinFile::Main));
    if (!main) {
        return skinFileUnreadable(SkinFile::Main);
    }
    takeMainLayout(std::move(*main));
    auto lighting = loadLightingLayout(st.skinFolder, st.language, onMalformed(SkinFile::Lighting));
    if (!lighting) {
        return skinFileUnreadable(SkinFile::Lighting);
    }
    m_layouts.lighting = std::move(*lighting);
    auto advanced = loadAdvancedLayout(st.skinFolder, st.language, onMalformed(SkinFile::Advanced));
    if (!advanced) {
        return skinFileUnreadable(SkinFile::Advanced);
    }
    m_layouts.advanced = std::move(*advanced);
    auto warning = loadWarningLayout(st.skinFolder, st.language, onMalformed(SkinFile::Warning));
    if (!warning) {
        return skinFileUnreadable(SkinFile::Warning);
    }
    m_layouts.warning = std::move(*warning);
    auto macro = loadMacroLayout(st.skinFolder, st.language, onMalformed(SkinFile::Macro));
    if (!macro) {
        return skinFileUnreadable(SkinFile::Macro);
    }
    m_layouts.macro = std::move(*macro);
    return true;
}

void CVEL_TamselDlg::startFirstFrameDecodes() {
    m_firstFrameDecodes = true;
    const AppState& st = m_driver.state();
    // The mask is used once, for the window's shape: the worker decodes it and builds the
    // shape, and the cache never holds it.
    try {
        m_maskAhead = std::async(std::launch::async, [folder = st.skinFolder]() noexcept {
            try {
                return buildMaskRegion(SkinPictureCache::decodeOnce(folder, kMaskPicture));
            } catch (...) {
                return MaskRegion{};
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: initDialog reads the mask itself.
    }
    m_pictures.prefetch(st.skinFolder, {SkinPagePainter::pagePictureNames(currentPage())[0]});
}

void CVEL_TamselDlg::showEvent(QShowEvent* event) {
    // A window started in the tray decodes its page's pictures now, side by side on workers,
    // while the window system maps it; the first paint waits for them.
    if (!m_framePainted && m_layoutsRead) {
        m_painter.prefetchPage(m_driver.state().skinFolder, paintState());
    }
    QDialog::showEvent(event);
}

bool CVEL_TamselDlg::initDialog() {
    // The start is one operation on the data files: each is parsed once for all its keys.
    const IniReadScope startReads;
    if (m_hooks.startWorkers) {
        m_hooks.startWorkers();
    }
    m_driver.loadStartupState();
    watchSettingsFile();
    AppState& st = m_driver.state();
    setWindowTitle(qs(st.title()));

    // Every malformed entry of the skin files is told in one message at the end, not in a box
    // each: a damaged skin must not hold the start up.
    SkinProblems problems;
    if (!loadSkinLayouts(problems)) {
        runExitSequence();
        return false;
    }
    auto warning = loadWarningLayout(
        st.skinFolder, st.language,
        problems.handlerFor(skinFilePath(st.skinFolder, st.language, SkinFile::Warning)));
    if (!problems.empty()) {
        m_messages.showMessage(this, qs(problems.message(st.language)));
    }
    if (!warning) {
        skinFileUnreadable(SkinFile::Warning);
        runExitSequence();
        return false;
    }
    m_layouts.warning = std::move(*warning);
    m_layoutsRead = true;
    if (m_firstFrameDecodes) {
        // The selected controls of the first page, cut from its down picture: the layouts and
        // the settings say which. Its over picture and the rest wait until after the first frame.
        m_painter.prefetchPage(st.skinFolder, paintState());
    }

    // The mask is used once: the cache does not keep it. A null picture gives an empty shape.
    const MaskRegion mask = m_maskAhead.valid()
                                ? m_maskAhead.get()
                                : buildMaskRegion(m_pictures.take(st.skinFolder, kMaskPicture));
    if (mask.width == 0) {
        // Without it the window has no size or shape: an error, not a silent empty run.
        const QString path =
            QString::fromStdU16String((st.skinFolder / "main_mask.jpg").u16string());
        m_messages.showMessage(
            this,
            languageText("Cannot read the skin picture ", "Kaplama resmi okunamıyor: ") + path);
        m_exitStatus = 1;
        runExitSequence();
        return false;
    }
    st.maskWidth = mask.width;
    st.maskHeight = mask.height;
    m_repaintRegion = mask.region;
    if (mask.width > 0 && mask.height > 0) {
        setFixedSize(mask.width, mask.height);
        setMask(mask.region);
    }

    if (m_hooks.loadMacros) {
        m_hooks.loadMacros();
    }

    st.connected = m_hooks.discoverDevice && m_hooks.discoverDevice() ? 1 : 0;
    if (st.connected == 0) {
        m_messages.showMessage(this,
                               qs(messageText(MessageId::ConnectMouse, st.language) + st.title()));
        runExitSequence();
        return false;
    }
    // The mouse is given its time after opening before the first command; the macro page is
    // made meanwhile.
    const auto firstCommandAt = std::chrono::steady_clock::now() + kApplyDelay;
    // Before the macro page takes its fonts; the font list has been read meanwhile.
    m_fonts.useInstalledFamilies();
    createMacroPage();
    // The tray icon registers with the desktop's tray over the session bus: after the first
    // frame too, when that waits for it.
    const auto applyAndShowTray = [this, firstCommandAt] {
        if (m_exited || std::exchange(m_startApplied, true)) {
            return;
        }
        createTrayIcon();
        std::this_thread::sleep_until(firstCommandAt);
        applySettings();
        if (m_tray != nullptr) {
            m_tray->show();
        }
    };
    if (m_applyAfterFirstFrame) {
        connect(this, &CVEL_TamselDlg::firstFramePainted, this, applyAndShowTray,
                Qt::SingleShotConnection);
        QTimer::singleShot(kApplyAfterFirstFrameAtLatest, this, applyAndShowTray);
    } else {
        applyAndShowTray();
    }
    return true;
}

void CVEL_TamselDlg::createMacroPage() {
    MacroPageController::Context context;
    context.window = this;
    context.editor = [this] { return m_driver.macroEditor(); };
    context.language = [this] { return m_driver.state().language; };
    context.layout = [this]() -> const SkinLayout& { return m_layouts.macro; };
    context.languageFont = [this]() -> const QFont& {
        return m_fonts.typingFont(m_driver.state().language);
    };
    context.skinFolder = [this] { return m_driver.state().skinFolder; };
    context.iconFolder = m_driver.state().appFolder / "icons";
    context.messages = &m_messages;
    context.confirm = [this](MessageId question) { return confirmed(question); };
    m_macroPage = new MacroPageController(std::move(context), this);
    connect(m_macroPage, &MacroPageController::repaintWanted, this, [this] { update(); });
}

void CVEL_TamselDlg::createTrayIcon() {
    if (m_setProgramIcon) {
        m_setProgramIcon();
    }
    const bool english = m_driver.state().language == 1;
    if (m_trayMenu == nullptr) {
        m_trayMenu = new CVelMenu(this);
        connect(m_trayMenu, &CVelMenu::commandChosen, this, [this](std::int32_t id) {
            if (id == kCmdShowWindow || id == kCmdShowWindowOther) {
                showAndRestore();
            } else if (id == kCmdExitDriver || id == kCmdExitDriverOther) {
                runExitSequence();
            }
        });
    }
    m_trayMenu->convert(
        english ? std::vector<MenuTemplateItem>{{QStringLiteral("Show Window"), kCmdShowWindow, {}},
                                                {QStringLiteral("Exit Driver"), kCmdExitDriver, {}}}
                : std::vector<MenuTemplateItem>{
                      {QStringLiteral("PENCEREYİ GÖSTER"), kCmdShowWindowOther, {}},
                      {QStringLiteral("SÜRÜCÜDEN ÇIK"), kCmdExitDriverOther, {}}});
    if (m_tray == nullptr) {
        m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
        // A notification host of the desktop's own (StatusNotifierItem) knows no double click:
        // a single activation shows the window as a double click does on the older trays.
        connect(m_tray, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::DoubleClick ||
                        reason == QSystemTrayIcon::Trigger) {
                        showAndRestore();
                    }
                });
        // The icon's own menu: exported to a host that draws it, popped up by Qt on the older
        // trays.
        m_tray->setContextMenu(m_trayMenu);
    }
    m_tray->setToolTip(qs(m_driver.state().title()));
}

void CVEL_TamselDlg::runExitSequence() {
    if (m_exited) {
        return;
    }
    m_exited = true;
    if (m_tray != nullptr) {
        m_tray->hide();
    }
    m_preview.stop();
    if (m_macroPage != nullptr) {
        m_macroPage->endRecording();
    }
    if (m_hooks.exitSequence) {
        m_hooks.exitSequence();
    }
    hide();
    emit programEnded();
}

void CVEL_TamselDlg::runExitSequenceWithoutDisplay() {
    if (m_exited) {
        return;
    }
    m_exited = true;
    // Nothing that would speak to the display: the mouse and the desktop's pointer speed only.
    m_preview.stop();
    if (m_hooks.exitSequence) {
        m_hooks.exitSequence();
    }
}

void CVEL_TamselDlg::setFileDialogs(FileDialogPresenter* dialogs) noexcept {
    m_fileDialogs = dialogs != nullptr ? dialogs : &m_qtFileDialogs;
}

void CVEL_TamselDlg::setUrlOpener(UrlOpener* opener) noexcept {
    m_urlOpener = opener != nullptr ? opener : &m_desktopUrls;
}

void CVEL_TamselDlg::hideToTray() {
    if (isVisible() && !isMinimized()) {
        m_hiddenAt = pos();
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Hidden without a tray the window could not be reached again: it stays minimised
        // where the desktop can restore it, and open where it may not.
        const bool minimise =
            closeWithoutTray(DisplaySession::fromEnvironment()) == CloseWithoutTray::Minimise;
        if (minimise) {
            showMinimized();
        }
        if (!m_noTrayTold) {
            m_noTrayTold = true;
            m_messages.showMessage(
                this,
                minimise
                    ? languageText("There is no notification area: the window stays minimised.",
                                   "Bildirim alanı yok: pencere simge durumunda kalıyor.")
                    : languageText("There is no notification area: the window stays open.",
                                   "Bildirim alanı yok: pencere açık kalıyor."));
        }
        return;
    }
    showMinimized();
    hide();
    if (m_tray != nullptr) {
        m_tray->show();
    }
}

void CVEL_TamselDlg::showAndRestore() {
    // A window manager places a window shown again as if it were new.
    if (m_hiddenAt) {
        move(*m_hiddenAt);
    }
    show();
    showNormal();
    if (m_hiddenAt) {
        move(*m_hiddenAt);
        m_hiddenAt.reset();
    }
    raise();
    // On Wayland this hands the compositor the activation token of the start that asked, where
    // one is in XDG_ACTIVATION_TOKEN.
    activateWindow();
}

void CVEL_TamselDlg::repaintRequested() {
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

void CVEL_TamselDlg::showMessage(const std::u16string& text) {
    const QString t = qs(text);
    QMetaObject::invokeMethod(
        this, [this, t] { m_messages.showMessage(this, t); }, Qt::QueuedConnection);
}

void CVEL_TamselDlg::deviceRemoved() {
    QMetaObject::invokeMethod(
        this, [this] { runExitSequence(); }, Qt::QueuedConnection);
}

void CVEL_TamselDlg::onPrepareForSleep(bool sleeping) {
    // Resumed: the mouse may have lost its settings with the power.
    if (!sleeping && !m_exited && m_driver.state().connected != 0) {
        applySettings();
    }
}

PagePaintState CVEL_TamselDlg::paintState() const {
    const AppState& st = m_driver.state();
    PagePaintState s;
    s.page = st.currentPage.load();
    s.hover = m_hover;
    s.pressed = m_pressed;
    s.keyCount = st.keyCount;
    s.language = st.language;
    s.currentProfile = st.currentProfile;
    s.profile = m_driver.profile();
    for (int k = 0; k < st.keyCount && k < static_cast<int>(s.buttonNames.size()); ++k) {
        s.buttonNames[static_cast<std::size_t>(k)] =
            qs(m_driver.functionName(s.profile.keyFunction[static_cast<std::size_t>(k)]));
    }
    s.recording = recording();
    s.macroMode = m_hooks.currentMacroMode ? m_hooks.currentMacroMode() : 0;
    if (m_macroPage != nullptr) {
        s.pressCount = m_macroPage->pressCount();
        s.releaseCount = m_macroPage->releaseCount();
    }
    s.previewOn = m_preview.preview().on();
    s.previewColour = m_preview.preview().colour();
    return s;
}

QImage CVEL_TamselDlg::renderPage() {
    const AppState& st = m_driver.state();
    const QSize size = st.maskWidth > 0 ? QSize(st.maskWidth, st.maskHeight) : this->size();
    return m_painter.render(st.skinFolder, paintState(), size);
}

void CVEL_TamselDlg::paintEvent(QPaintEvent* event) {
    if (m_popups.takeCloseRequest()) {
        m_popups.destroyFunctionMenu();
    }
    const AppState& st = m_driver.state();
    const QSize size = st.maskWidth > 0 ? QSize(st.maskWidth, st.maskHeight) : this->size();
    // Painted straight onto the window, only the area asked for: the window keeps the rest.
    QPainter p(this);
    if (!m_repaintRegion.isEmpty()) {
        p.setClipRegion(m_repaintRegion, Qt::IntersectClip);
    }
    m_painter.paint(p, st.skinFolder, paintState(), size, event->region());
    const std::uint8_t page = st.currentPage.load();
    if (!m_framePainted || m_hoverPicturesAsked != page) {
        const bool first = !m_framePainted;
        m_framePainted = true;
        m_hoverPicturesAsked = page;
        // Queued: the frame reaches the display when this paint returns, and the page's over
        // picture and the rest of its down picture are decoded after it (at once if the
        // pointer comes first).
        QMetaObject::invokeMethod(
            this,
            [this, first, page] {
                // Not for a page left meanwhile: its pictures were released.
                if (currentPage() == page) {
                    m_painter.prefetchAfterFirstPaint(m_driver.state().skinFolder, page);
                }
                if (first) {
                    emit firstFramePainted();
                }
            },
            Qt::QueuedConnection);
    }
}

std::size_t CVEL_TamselDlg::mainHitCount() const {
    // Off the main page only the common controls of the main layout are on the window.
    return currentPage() == kPageMain ? kMainEntryCount
                                      : static_cast<std::size_t>(kCommonControlCount);
}

std::vector<SkinnedControl> CVEL_TamselDlg::accessibleControls() const {
    std::vector<SkinnedControl> controls;
    const auto add = [&controls](const SkinLayout& layout, std::size_t entry, QString name,
                                 QAccessible::Role role) {
        const SkinRect r = layout.rect(entry);
        if (!name.isEmpty() && r.width > 0 && r.height > 0) {
            controls.push_back({std::move(name), QRect(r.x, r.y, r.width, r.height), role});
        }
    };
    const auto captions = [&add](const SkinLayout& layout, std::size_t from, std::size_t to,
                                 QAccessible::Role role) {
        for (std::size_t i = from; i < to; ++i) {
            add(layout, i, qs(layout.caption(i)), role);
        }
    };
    captions(m_layouts.main, 0, static_cast<std::size_t>(kCommonControlCount), QAccessible::Button);
    switch (currentPage()) {
    case kPageMain: {
        captions(m_layouts.main, static_cast<std::size_t>(kLogoEntry) + 1,
                 static_cast<std::size_t>(kFirstButtonRow), QAccessible::StaticText);
        const PagePaintState state = paintState();
        for (int k = 0; k < state.keyCount && k < static_cast<int>(state.buttonNames.size()); ++k) {
            add(m_layouts.main, static_cast<std::size_t>(kFirstButtonRow + k),
                state.buttonNames[static_cast<std::size_t>(k)], QAccessible::Button);
        }
        break;
    }
    case kPageAdvanced:
        captions(m_layouts.advanced, 0, kAdvancedEntryCount, QAccessible::Button);
        break;
    case kPageMacro:
        captions(m_layouts.macro, 0, kMacroEntryCount, QAccessible::Button);
        break;
    default:
        captions(m_layouts.lighting, 0, kLightingEntryCount, QAccessible::Button);
        break;
    }
    return controls;
}

PageHover CVEL_TamselDlg::hitTest(QPoint pos) const {
    PageHover h;
    const auto test = [&](const SkinLayout& l, std::size_t count) {
        const std::vector<SkinRect> rects = l.rects();
        return hitTestRects(pos.x(), pos.y(), rects, count);
    };
    h.main = controlOrNoHit(PageLayout::Main, test(m_layouts.main, mainHitCount()));
    h.advanced =
        controlOrNoHit(PageLayout::Advanced, test(m_layouts.advanced, kAdvancedEntryCount));
    h.macro = controlOrNoHit(PageLayout::Macro, test(m_layouts.macro, kMacroEntryCount));
    h.lighting =
        controlOrNoHit(PageLayout::Lighting, test(m_layouts.lighting, kLightingEntryCount));
    return h;
}

void CVEL_TamselDlg::updateHover(QPoint pos) {
    m_hover = hitTest(pos);
    const bool changed = m_painted.main != m_hover.main || m_painted.macro != m_hover.macro ||
                         m_painted.lighting != m_hover.lighting ||
                         m_painted.advanced != m_hover.advanced;
    if (!changed) {
        return;
    }
    // Every index is painted from the same state, so one paint shows what one per changed
    // index would; it covers the controls left and entered, not the window.
    const QRegion area = m_painter.hoverChangeRegion(paintState(), m_painted) &
                         (m_repaintRegion.isEmpty() ? QRegion(rect()) : m_repaintRegion);
    m_painted = m_hover;
    if (!area.isEmpty()) {
        repaint(area);
    }
}

SkinRect CVEL_TamselDlg::advancedRect(int entry) const {
    return m_layouts.advanced.rect(static_cast<std::size_t>(entry));
}

void CVEL_TamselDlg::requestFullRepaint() {
    update();
}

template <typename Edit> void CVEL_TamselDlg::edit(Edit&& e) {
    m_driver.editProfile(std::forward<Edit>(e));
}

std::int32_t CVEL_TamselDlg::appliedLightingMode() const {
    return m_hooks.appliedLightingMode ? m_hooks.appliedLightingMode() : 0;
}

bool CVEL_TamselDlg::recording() const {
    return m_hooks.recording && m_hooks.recording();
}

void CVEL_TamselDlg::applySettings() {
    // What is typed on the macro page reaches its file before the tables are sent.
    if (m_macroPage != nullptr && currentPage() == kPageMacro) {
        m_macroPage->commitPendingEdits();
    }
    if (m_hooks.applySettings) {
        m_hooks.applySettings();
    }
}

void CVEL_TamselDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_sliderDrag) {
        edit([&](SettingsProfile& p) {
            setDpiStepAt(p, advancedRect(30).sliderTrack(), pos.x(), true);
        });
        requestFullRepaint();
    }
    updateHover(pos);
}

void CVEL_TamselDlg::enterEvent(QEnterEvent* event) {
    // A pointer coming back at its last position sends no move: recompute here.
    updateHover(event->position().toPoint());
    QDialog::enterEvent(event);
}

bool CVEL_TamselDlg::recordGuardAllows() {
    if (!recording() || m_hover.macro == kRecordButton) {
        return true;
    }
    if (m_hover.main == kMinimise || m_hover.main == kClose) {
        return true;
    }
    if (m_hover.main == kNoHit && m_hover.macro == kNoHit) {
        return true;
    }
    m_messages.showMessage(this, qs(messageText(MessageId::RecordMode, m_driver.state().language)));
    return false;
}

void CVEL_TamselDlg::goToPage(std::uint8_t page) {
    AppState& st = m_driver.state();
    const std::uint8_t old = st.currentPage.load();
    if (old == kPageMacro && page != kPageMacro) {
        leaveMacroPageControls();
    }
    st.currentPage.store(page);
    if (old != page) {
        // Only the page shown keeps its pictures; the new page's are decoded side by side.
        m_painter.releasePage(st.skinFolder, old);
        m_painter.prefetchPage(st.skinFolder, paintState());
    }
    if (page == kPageLighting) {
        enterLightingPage();
    } else if (page == kPageMacro && m_macroPage != nullptr) {
        m_macroPage->enterPage();
    }
    requestFullRepaint();
}

void CVEL_TamselDlg::leaveMacroPageControls() {
    if (m_macroPage != nullptr) {
        m_macroPage->leavePage();
    }
}

void CVEL_TamselDlg::enterLightingPage() {
    m_preview.startIfIdle();
}

void CVEL_TamselDlg::startWindowMove() {
    if (QWindow* w = windowHandle()) {
        w->startSystemMove();
    }
}

void CVEL_TamselDlg::openFunctionMenu(std::int32_t row) {
    m_selectedRow = row;
    const SkinRect r = m_layouts.main.rect(static_cast<std::size_t>(row));
    // In the window's own coordinates: a Wayland client knows no place of its window on the
    // screen, and Qt places the popups relative to their parent window from these.
    m_popupPoint = mapToGlobal(QPoint(r.x, r.y + r.height));
    const int button = row - kFirstButtonRow;
    if (needsLeftButtonWarning(m_driver.profile(), m_driver.state().keyCount, button)) {
        WarningDlg warning(m_layouts.warning, m_pictures, m_driver.state().skinFolder, m_popupPoint,
                           this);
        if (warning.exec() == WarningDlg::kCancel) {
            return;
        }
    }
    m_popups.openFunctionMenu(button, m_popupPoint);
}

void CVEL_TamselDlg::buttonDownActions(QPoint pos) {
    const std::uint8_t page = currentPage();
    const int h = m_hover.main;
    switch (page) {
    case kPageMain:
        m_popups.destroyFunctionMenu();
        if (h == kTabAdvanced) {
            goToPage(kPageAdvanced);
        } else if (h == kTabMacro) {
            goToPage(kPageMacro);
        } else if (h == kTabLighting) {
            goToPage(kPageLighting);
        } else if (h >= kFirstButtonRow && h < kFirstButtonRow + m_driver.state().keyCount) {
            openFunctionMenu(h);
        } else if (h == kNoHit) {
            startWindowMove();
        }
        break;
    case kPageAdvanced: {
        m_popups.destroyFunctionMenu();
        const int a = m_hover.advanced;
        if (h == kTabMain || h == kTabMacro || h == kTabLighting) {
            goToPage(static_cast<std::uint8_t>(h - kTabMain));
        } else if (a == 1) {
            edit([&](SettingsProfile& p) {
                setPointerSpeedAt(p, advancedRect(1).sliderTrack(), pos.x());
            });
        } else if (a == 4) {
            edit([&](SettingsProfile& p) {
                setWheelSpeedAt(p, advancedRect(4).sliderTrack(), pos.x());
            });
        } else if (a == 7) {
            edit([&](SettingsProfile& p) {
                setFireTimeAt(p, advancedRect(7).sliderTrack(), pos.x());
            });
        } else if (a >= 10 && a <= 13) {
            edit([&](SettingsProfile& p) { toggleDpiLevel(p, a - 10); });
        } else if (a >= 15 && a <= 18) {
            edit([&](SettingsProfile& p) { selectDpiLevel(p, a - 15); });
        } else if (a == 30) {
            m_sliderDrag = true;
            edit([&](SettingsProfile& p) {
                setDpiStepAt(p, advancedRect(30).sliderTrack(), pos.x(), true);
            });
            requestFullRepaint();
        } else if (a == kNoHit && h == kNoHit) {
            startWindowMove();
        }
        break;
    }
    case kPageMacro:
        if (h == kTabMain || h == kTabAdvanced || h == kTabLighting) {
            goToPage(static_cast<std::uint8_t>(h - kTabMain));
        } else {
            if (m_macroPage != nullptr) {
                m_macroPage->bodyButtonDown(m_hover.macro);
            }
            if (m_hover.macro == kNoHit && h == kNoHit) {
                startWindowMove();
            }
        }
        break;
    default:
        if (h == kTabMain || h == kTabAdvanced || h == kTabMacro) {
            goToPage(static_cast<std::uint8_t>(h - kTabMain));
        } else if (m_hover.lighting >= 1 && m_hover.lighting <= 4) {
            edit([&](SettingsProfile& p) { setLightingMode(p, m_hover.lighting - 1); });
        } else if (m_hover.lighting == kNoHit && h == kNoHit) {
            startWindowMove();
        }
        break;
    }
}

void CVEL_TamselDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    updateHover(event->position().toPoint());
    m_pressedAt.reset();
    if (!recordGuardAllows()) {
        return;
    }
    m_pressedAt = event->position().toPoint();
    if (m_hover.any()) {
        m_pressed = true;
        requestFullRepaint();
    }
    buttonDownActions(event->position().toPoint());
    QDialog::mousePressEvent(event);
}

void CVEL_TamselDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click runs no button-down action.
    event->accept();
}

void CVEL_TamselDlg::buttonUpAction(std::int32_t entry) {
    switch (entry) {
    case kSave:
        m_driver.saveProfile();
        break;
    case kRevertAndHide:
        m_hover.main = kNoHit;
        revertAndHide();
        break;
    case kApply:
        applySettings();
        break;
    case kMinimise:
        m_hover.main = kNoHit;
        showMinimized();
        break;
    case kClose:
        m_hover.main = kNoHit;
        hideToTray();
        break;
    case kImport:
        importSettings();
        break;
    case kExport:
        exportSettings();
        break;
    case kFactory:
        restoreFactorySettings();
        break;
    case kLanguageOther:
        selectLanguage(0);
        break;
    case kLanguageEnglish:
        selectLanguage(1);
        break;
    case kLogoEntry:
        if (currentPage() == kPageMain) {
            openVendorWebAddress();
        }
        break;
    default:
        if (entry >= kFirstProfile && entry <= kLastProfile) {
            m_driver.switchProfile(entry - 3);
        }
        break;
    }
}

void CVEL_TamselDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    requestFullRepaint();
    const QPoint at = event->position().toPoint();
    m_hover = hitTest(at);
    m_sliderDrag = false;
    if (const std::optional<QPoint> pressedAt = std::exchange(m_pressedAt, std::nullopt)) {
        const std::vector<SkinRect> rects = m_layouts.main.rects();
        buttonUpAction(
            hitTestClick(pressedAt->x(), pressedAt->y(), at.x(), at.y(), rects, mainHitCount()));
    }
    QDialog::mouseReleaseEvent(event);
}

void CVEL_TamselDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F10:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CVEL_TamselDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (!m_exited) {
        hideToTray();
    }
}

void CVEL_TamselDlg::contextMenuEvent(QContextMenuEvent* event) {
    // The window menu of a framed window: minimise, then about after a separator, anywhere
    // but on a control of the page shown. Built at each opening, so it speaks the language of
    // the moment.
    const PageHover h = hitTest(event->pos());
    const std::int32_t pageHit = std::array{h.main, h.advanced, h.macro,
                                            h.lighting}[std::min<std::size_t>(currentPage(), 3)];
    if (h.main != kNoHit || pageHit != kNoHit) {
        return;
    }
    const int language = m_driver.state().language;
    CVelMenu menu(this);
    std::vector<MenuTemplateItem> items{
        {languageText("Minimize", "Simge durumuna küçült"), kCmdMinimise, {}}};
    // The skinned menu draws no check marks: the entry says what choosing it does.
    const bool startsAtLogin = m_startAtLogin.enabled && m_startAtLogin.enabled();
    if (m_startAtLogin.enabled && m_startAtLogin.set) {
        items.push_back({startsAtLogin
                             ? languageText("Do not start at login", "Oturum açılınca başlatma")
                             : languageText("Start at login", "Oturum açılınca başlat"),
                         kCmdStartAtLogin,
                         {}});
    }
    if (m_appProfiles.recentPrograms) {
        items.push_back(
            {languageText("Profiles per program…", "Program profilleri…"), kCmdAppProfiles, {}});
    }
    items.push_back({QString(), 0, {}});
    items.push_back(
        {languageText("&About VEL_Tamsel...", "VEL_Tamsel &Hakkında..."), kCmdAbout, {}});
    menu.convert(items);
    std::int32_t chosen = 0;
    connect(&menu, &CVelMenu::commandChosen, this, [&chosen](std::int32_t id) { chosen = id; });
    menu.exec(event->globalPos());
    if (chosen == kCmdAbout) {
        CAboutDlg dlg(language, this);
        dlg.exec();
    } else if (chosen == kCmdMinimise) {
        showMinimized();
    } else if (chosen == kCmdAppProfiles) {
        AppProfilesDialog dlg(m_driver.state().appFolder, m_appProfiles.recentPrograms(), language,
                              this);
        dlg.exec();
    } else if (chosen == kCmdStartAtLogin) {
        const std::string error = m_startAtLogin.set(!startsAtLogin);
        if (!error.empty()) {
            m_messages.showMessage(this, QString::fromStdString(error));
        }
    }
}

void CVEL_TamselDlg::revertAndHide() {
    m_driver.revertToSnapshot();
    requestFullRepaint();
    hideToTray();
}

void CVEL_TamselDlg::importSettings() {
    const QString chosen = m_fileDialogs->openFileName(
        this, qs(m_driver.state().appFolder.u16string()), QString::fromLatin1(kSettingsFileFilter));
    if (chosen.isEmpty()) {
        return;
    }
    m_driver.importSettings(std::filesystem::path(chosen.toStdU16String()));
    requestFullRepaint();
}

void CVEL_TamselDlg::exportSettings() {
    const QString chosen = m_fileDialogs->saveFileName(
        this, qs(m_driver.state().appFolder.u16string()), QString::fromLatin1(kSettingsFileFilter),
        QStringLiteral("ini"));
    if (chosen.isEmpty()) {
        return;
    }
    m_driver.exportSettings(std::filesystem::path(chosen.toStdU16String()));
    requestFullRepaint();
}

bool CVEL_TamselDlg::confirmed(MessageId question) {
    const AppState& st = m_driver.state();
    return ConfirmDlg::ask(m_layouts.warning, messageText(question, st.language), m_pictures,
                           st.skinFolder, this);
}

void CVEL_TamselDlg::restoreFactorySettings() {
    if (!confirmed(MessageId::ConfirmFactory)) {
        return;
    }
    if (m_hooks.restoreFactorySettings) {
        if (m_macroPage != nullptr && currentPage() == kPageMacro) {
            m_macroPage->commitPendingEdits();
        }
        m_hooks.restoreFactorySettings();
    } else if (m_driver.restoreFactoryProfiles()) {
        applySettings();
    }
    requestFullRepaint();
}

void CVEL_TamselDlg::watchSettingsFile() {
    const AppState& st = m_driver.state();
    m_settingsWatcher = new QFileSystemWatcher(this);
    // The folder too: a replaced file is a new file, which a watch on the old one misses.
    m_settingsWatcher->addPath(QString::fromStdU16String(st.appFolder.u16string()));
    m_settingsWatcher->addPath(QString::fromStdU16String(st.configPath.u16string()));
    connect(m_settingsWatcher, &QFileSystemWatcher::directoryChanged, this,
            [this] { settingsFileChanged(); });
    connect(m_settingsWatcher, &QFileSystemWatcher::fileChanged, this,
            [this] { settingsFileChanged(); });
}

void CVEL_TamselDlg::settingsFileChanged() {
    const QString config = QString::fromStdU16String(m_driver.state().configPath.u16string());
    if (!m_settingsWatcher->files().contains(config)) {
        m_settingsWatcher->addPath(config);
    }
    if (m_driver.followOutsideChange()) {
        requestFullRepaint();
    }
}

void CVEL_TamselDlg::selectLanguage(int language) {
    m_driver.selectLanguage(language);
    if (!reloadLanguageLayouts()) {
        runExitSequence();
        return;
    }
    // Pictures are read again from disk with the new language's layouts.
    m_pictures.invalidateFolder(m_driver.state().skinFolder);
    m_painter.prefetchPage(m_driver.state().skinFolder, paintState());
    m_hoverPicturesAsked.reset();
    createTrayIcon();
    if (m_macroPage != nullptr) {
        m_macroPage->reloadLanguage();
    }
    setWindowTitle(qs(m_driver.state().title()));
    requestFullRepaint();
}

void CVEL_TamselDlg::openVendorWebAddress() {
    if (const auto address = m_driver.vendorWebAddress()) {
        m_urlOpener->openUrl(QUrl(qs(*address)));
    }
}

} // namespace vel
