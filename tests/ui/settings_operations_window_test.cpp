// The settings operations of the main window's common controls and logo: cancel, import,
// export, factory settings, the two language buttons and the vendor address, driven by clicks
// on the shipped skin's rectangles with the dialogs and the desktop opener recorded.
#include "core/device/trace_writer.h"
#include "core/driver/driver.h"
#include "core/macros/macro_editor.h"
#include "core/macros/macro_file.h"
#include "core/settings/ini_file.h"
#include "core/settings/messages.h"
#include "core/skin/skin_entry.h"
#include "support/confirmation_answer.h"
#include "support/recording_presenter.h"
#include "support/shipped_data.h"
#include "ui/c_vel_tamsel_dlg.h"
#include "ui/file_dialog_presenter.h"
#include "ui/message_presenter.h"
#include "ui/tracing_url_opener.h"

#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace vel;

namespace {

// Indexes of entries in the main page's skin layout. click() presses at the centre of the entry's
// rectangle, so each value has to match the order of the shipped skin's entries.
constexpr int kSave = 0;
constexpr int kCancel = 2;
constexpr int kApply = 3;
constexpr int kImport = 15;
constexpr int kExport = 16;
constexpr int kFactory = 17;
constexpr int kTurkish = 18;
constexpr int kEnglish = 19;
constexpr int kLogo = 20;

// Answers every file dialog with `answer` and logs each request in `asked`. With the default empty
// answer the window gets no file name, and the first checks of
// importAndExportGoThroughTheirDialogs treat that as a cancelled dialog.
class ScriptedFileDialogs final : public FileDialogPresenter {
public:
    QString openFileName(QWidget*, const QString& folder, const QString& filter) override {
        // The line is compared verbatim, for example "open <data folder> All Files(*.ini)".
        asked << QStringLiteral("open %1 %2").arg(folder, filter);
        return answer;
    }
    QString saveFileName(QWidget*, const QString& folder, const QString& filter,
                         const QString& suffix) override {
        // The save line carries the suffix as a third field, for example "save <data folder> All
        // Files(*.ini) ini".
        asked << QStringLiteral("save %1 %2 %3").arg(folder, filter, suffix);
        return answer;
    }
    QString answer;
    QStringList asked;
};

// Keeps each address as text instead of passing it to the desktop, so the logo tests can check
// exactly what would have been opened.
class RecordingUrlOpener final : public UrlOpener {
public:
    void openUrl(const QUrl& url) override { opened << url.toString(); }
    QStringList opened;
};

// Reads the whole file as raw bytes in binary mode, so CRLF line endings compare exactly. A file
// that cannot be opened gives an empty string.
std::string textOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Turns the UTF-16 strings of IniFile and the driver into QString, so a failing QCOMPARE prints
// readable values.
QString qs(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

} // namespace

class SettingsOperationsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void languageSwitchRedrawsTheShownPage_data();
    void languageSwitchRedrawsTheShownPage();
    void cancelDropsUnappliedEditsAndHides();
    void cancelKeepsOnlyADpiLevelTheMouseReported_data();
    void cancelKeepsOnlyADpiLevelTheMouseReported();
    void importAndExportGoThroughTheirDialogs();
    void importOfFilesThatAreNoSettings_data();
    void importOfFilesThatAreNoSettings();
    void factorySettingsAskFirst_data();
    void factorySettingsAskFirst();
    void aPressReleasedOverAnotherControlRunsNothing_data();
    void aPressReleasedOverAnotherControlRunsNothing();
    void logoOpensOnlyWebAddresses_data();
    void logoOpensOnlyWebAddresses();
    void tracedRunWritesTheAddressInsteadOfOpeningIt();
    void windowComesBackWhereItWas();

private:
    void start(int language);
    std::filesystem::path dataDir() const { return m_dir->path().toStdString(); }
    std::filesystem::path configPath() const { return dataDir() / "config.ini"; }
    const SkinLayout& mainLayout() const { return m_dlg->layouts().main; }
    void click(int mainEntry);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Driver> m_driver;
    std::unique_ptr<CVEL_TamselDlg> m_dlg;
    RecordingPresenter m_messages;
    ScriptedFileDialogs m_files;
    RecordingUrlOpener m_urls;
    // Counts calls of the applySettings hook. The window's start accounts for one call, so the
    // tests expect 1 when nothing more was sent and 2 after one further apply.
    int m_applies = 0;
};

// Copies the shipped data into a new temporary folder, so writes to config.ini in one test never
// reach the next one.
void SettingsOperationsWindowTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    std::filesystem::copy(VEL_DATA_BUILD_DIR, dataDir(), std::filesystem::copy_options::recursive);
    m_messages.texts.clear();
    // Clears both the scripted answer and the log. An answer left over from a previous test would
    // turn a later cancelled dialog into a chosen file.
    m_files = {};
    m_urls.opened.clear();
    m_applies = 0;
}

// The listener is detached first so the driver no longer calls back into the dialog. The dialog
// was built on *m_driver, so it is destroyed before the driver, and the folder goes last.
void SettingsOperationsWindowTest::cleanup() {
    if (m_driver) {
        m_driver->setListener(nullptr);
    }
    m_dlg.reset();
    m_driver.reset();
    m_dir.reset();
}

// VER_SEL is written before the Driver is built, so the driver starts in that language: 1 for
// English, 0 for Turkish, as the rows below pair them.
void SettingsOperationsWindowTest::start(int language) {
    IniFile(configPath()).writeInt(u"Init", u"VER_SEL", language);
    m_driver = std::make_unique<Driver>(dataDir());
    DeviceHooks hooks;
    // There is no mouse here: discovery always succeeds and applying only counts.
    hooks.discoverDevice = [] { return true; };
    hooks.applySettings = [this] { ++m_applies; };
    hooks.loadMacros = [this] { m_driver->loadMacros(); };
    m_dlg = std::make_unique<CVEL_TamselDlg>(*m_driver, hooks, m_messages);
    m_dlg->setFileDialogs(&m_files);
    m_dlg->setUrlOpener(&m_urls);
    m_driver->setListener(m_dlg.get());
    QVERIFY(m_dlg->initDialog());
    m_dlg->show();
    // Clicks are only sent once the window is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
}

// Moves, presses and releases at one point, because a press released over another control runs
// nothing, as aPressReleasedOverAnotherControlRunsNothing checks.
void SettingsOperationsWindowTest::click(int mainEntry) {
    const QPoint at = centre(mainLayout().rect(static_cast<std::size_t>(mainEntry)));
    QTest::mouseMove(m_dlg.get(), at);
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
}

void SettingsOperationsWindowTest::languageSwitchRedrawsTheShownPage_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("main") << int(kPageMain);
    QTest::newRow("advanced") << int(kPageAdvanced);
    QTest::newRow("macro") << int(kPageMacro);
    QTest::newRow("lighting") << int(kPageLighting);
}

// Starting in English on the given page, the test switches to Turkish and then back to English,
// checking after each switch what the window shows.
void SettingsOperationsWindowTest::languageSwitchRedrawsTheShownPage() {
    QFETCH(int, page);
    start(1);
    const auto page8 = static_cast<std::uint8_t>(page);
    m_dlg->goToPage(page8);
    // Kept so the test can check that a language switch leaves the macro folder alone.
    const auto macroFolder = m_driver->state().macroFolder;
    struct Expected {
        int language;
        int button;
        const char* folder;
        const char* suffix;
        const char* macroFile;
        QStringList tray;
    };
    // The order matters: the last step is English, so the window title compared at the end is
    // titleEnglish. The Turkish files have no suffix, the English ones end in "_en".
    const Expected steps[] = {
        {0,
         kTurkish,
         "INI_CN",
         "",
         "Macro_CN.dat",
         {QStringLiteral("PENCEREYİ GÖSTER"), QStringLiteral("SÜRÜCÜDEN ÇIK")}},
        {1,
         kEnglish,
         "INI_EN",
         "_en",
         "Macro_EN.dat",
         {QStringLiteral("Show Window"), QStringLiteral("Exit Driver")}},
    };
    // How much of the page shows `colour`: the page's picture changed on disk, once read again.
    const auto share = [](const QImage& shown, QColor colour) {
        qsizetype near = 0;
        // Samples every fourth pixel in both directions and counts those whose summed channel
        // differences from `colour` are at most 12.
        for (int y = 0; y < shown.height(); y += 4) {
            for (int x = 0; x < shown.width(); x += 4) {
                const QColor c = shown.pixelColor(x, y);
                near += qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                                    qAbs(c.blue() - colour.blue()) <=
                                12
                            ? 1
                            : 0;
            }
        }
        // Each sample stands for a 4×4 block, hence the factor 16. For an 800×600 page all in
        // `colour`: 200×150 = 30000 samples, ×16 = 480000, / 480000 = 1.0.
        return static_cast<double>(near) * 16 / (shown.width() * shown.height());
    };
    // The file of the page's first picture in the skins folder. Each step overwrites it with a
    // solid colour.
    const QString normalPicture = QString::fromStdString(
        (dataDir() / "skins" / SkinPagePainter::pagePictureNames(page8)[0].toStdString()).string());
    for (const auto& step : steps) {
        const QImage before = m_dlg->renderPage();
        QVERIFY(m_dlg->pictures().size() > 0);
        // The pictures are read from disk again for the next paint: one changed on disk since
        // it was decoded shows after the switch, not before.
        const QColor colour = step.language == 0 ? QColor(40, 160, 60) : QColor(30, 60, 170);
        QImage changed(before.size(), QImage::Format_RGB32);
        changed.fill(colour);
        // Quality 100 keeps the JPEG colours within the tolerance of 12.
        QVERIFY(changed.save(normalPicture, "JPG", 100));
        // Before the switch the page still draws the picture decoded earlier, so under a tenth of
        // it shows the new colour.
        QVERIFY(share(m_dlg->renderPage(), colour) < 0.1);
        click(step.button);
        // After the switch the picture is read again, so more than half of the page shows the
        // colour.
        QVERIFY2(share(m_dlg->renderPage(), colour) > 0.5,
                 qPrintable(QString::number(share(m_dlg->renderPage(), colour))));
        // The switch keeps the page shown, while the driver's language and VER_SEL in config.ini
        // follow the button.
        QCOMPARE(m_dlg->currentPage(), page8);
        QCOMPARE(m_driver->state().language, step.language);
        QCOMPARE(IniFile(configPath()).readInt(u"Init", u"VER_SEL", 4), step.language);

        // Captions, function names and the warning layout of the language's files.
        const auto folder = dataDir() / "skins" / step.folder;
        // For example skins/INI_EN/skin_main_en.ini, or skins/INI_CN/skin_main.ini for Turkish.
        const auto skin = [&](const char* name) {
            return IniFile(folder / (std::string(name) + step.suffix + ".ini"));
        };
        const auto caption = [](const IniFile& file) {
            // The caption is field 5 of BUTTONPOS entry 0 in the skin file.
            return readSkinEntry(file, u"BUTTONPOS", 0).fields[5];
        };
        QCOMPARE(mainLayout().caption(0), caption(skin("skin_main")));
        QCOMPARE(m_dlg->layouts().advanced.caption(0), caption(skin("skin_advance")));
        QCOMPARE(m_dlg->layouts().lighting.caption(0), caption(skin("skin_color")));
        QCOMPARE(m_dlg->layouts().macro.caption(0), caption(skin("skin_mac")));
        QCOMPARE(m_dlg->layouts().warning.caption(0), caption(skin("LBWarning")));
        QCOMPARE(qs(m_driver->functionName(1)),
                 qs(skin("skin_main").readString(u"FUN_STRING", u"1", 259)));

        QCOMPARE(m_dlg->windowTitle(), qs(m_driver->state().title()));
        QStringList tray;
        // Collects the tray menu's entries in order, to compare them with the language's two
        // captions.
        for (const QAction* action : m_dlg->trayMenu()->actions()) {
            tray << action->text();
        }
        QCOMPARE(tray, step.tray);
        QCOMPARE(m_dlg->trayIcon()->toolTip(), qs(m_driver->state().title()));

        // The sample macros of the language's macro file; the macro folders stay.
        GroupMacroTable expected;
        // Loads the language's macro file directly. The non-empty check keeps the name comparison
        // from passing on two empty names.
        loadGroupMacros(dataDir() / step.macroFile, expected, step.language);
        QVERIFY(expected.records[0].name() != u"");
        QCOMPARE(qs(m_driver->macroEditor()->sampleMacros().records[0].name()),
                 qs(expected.records[0].name()));
        QCOMPARE(m_driver->state().macroFolder, macroFolder);

        // The rendered page differs from the one before the switch.
        QVERIFY(m_dlg->renderPage() != before);
    }
    QCOMPARE(m_dlg->windowTitle(), qs(m_driver->state().titleEnglish));
    QVERIFY(m_messages.texts.isEmpty());
    // Neither switch sent anything to the device: only the start's apply was counted.
    QCOMPARE(m_applies, 1);
}

void SettingsOperationsWindowTest::cancelDropsUnappliedEditsAndHides() {
    start(1);
    // The applied settings, taken before the unsaved edits.
    const auto applied = m_driver->profile();
    m_driver->editProfile([](SettingsProfile& p) {
        p.fireTime = 333;
        p.keyFunction[0] = 7;
    });
    // Simulates the mouse reporting level 3. Cancel drops the other edits but keeps this level.
    m_driver->takeDeviceDpiLevel(3); // the mouse stepped its level
    click(kCancel);
    auto expected = applied;
    expected.dpiLevel = 3;
    QCOMPARE(m_driver->profile(), expected);
    // Config6 holds the applied snapshot, and Cancel writes the reported level into it as well.
    QCOMPARE(IniFile(configPath()).readInt(u"Config6", u"DPI_LEVEL", 4), 3);
    // No tray on the offscreen platform: the window stays minimised.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    // With no tray available, Cancel minimises the window instead of hiding it.
    QVERIFY(m_dlg->isMinimized());
    QCOMPARE(m_applies, 1);
}

void SettingsOperationsWindowTest::cancelKeepsOnlyADpiLevelTheMouseReported_data() {
    QTest::addColumn<bool>("mouseReported");
    QTest::newRow("the mouse reported a level, then another was clicked") << true;
    QTest::newRow("a level only clicked") << false;
}

// On ADVANCED a click on another DPI level, then Cancel: the level shown and the snapshot's
// go back to the one the mouse reported, or the one last sent.
void SettingsOperationsWindowTest::cancelKeepsOnlyADpiLevelTheMouseReported() {
    QFETCH(bool, mouseReported);
    start(1);
    // Enables all four levels so any of them can be clicked.
    m_driver->editProfile([](SettingsProfile& p) { p.dpiEnabled = {1, 1, 1, 1}; });
    // The snapshot holds the level last sent.
    const int sent = IniFile(configPath()).readInt(u"Config6", u"DPI_LEVEL", 4);
    // For example sent = 1 gives reported = 2 and clicked = 3. If clicked equals the level already
    // shown, it moves to sent + 3, so the click really changes the level.
    const int reported = (sent + 1) % 4;
    int clicked = (sent + 2) % 4;
    if (clicked == m_driver->profile().dpiLevel) {
        clicked = (sent + 3) % 4;
    }
    if (mouseReported) {
        m_driver->takeDeviceDpiLevel(reported);
    }
    m_dlg->goToPage(kPageAdvanced);
    // Entries 15 to 18 of the ADVANCED layout are the four DPI levels, indexed here by level.
    const QPoint at =
        centre(m_dlg->layouts().advanced.rect(static_cast<std::size_t>(15 + clicked)));
    QTest::mouseMove(m_dlg.get(), at);
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(m_driver->profile().dpiLevel, clicked);

    click(kCancel);
    // A level the mouse reported survives Cancel, while a level that was only clicked goes back to
    // the one last sent.
    const int expected = mouseReported ? reported : sent;
    QCOMPARE(m_driver->profile().dpiLevel, expected);
    QCOMPARE(IniFile(configPath()).readInt(u"Config6", u"DPI_LEVEL", 4), expected);
}

void SettingsOperationsWindowTest::importAndExportGoThroughTheirDialogs() {
    start(1);
    const auto original = textOf(configPath());
    const QString folder = QString::fromStdString(dataDir().string());

    // Cancelled dialogs change nothing.
    click(kImport);
    click(kExport);
    QCOMPARE(m_files.asked,
             (QStringList{QStringLiteral("open %1 All Files(*.ini)").arg(folder),
                          QStringLiteral("save %1 All Files(*.ini) ini").arg(folder)}));
    QVERIFY(!std::filesystem::exists(dataDir() / "config_backup.ini"));

    // Export writes the file as it is on disk: the unsaved edit is not in it.
    m_driver->editProfile([](SettingsProfile& p) { p.fireTime = 333; });
    const auto exported = dataDir() / "exported.ini";
    m_files.answer = QString::fromStdString(exported.string());
    click(kExport);
    QCOMPARE(textOf(exported), original);

    // Import: a file without the current profile's section loads zeros; nothing is sent.
    const auto chosen = dataDir() / "chosen.ini";
    // The file only has a Config5 section, so the current profile reads as all zeros.
    std::ofstream(chosen, std::ios::binary) << "[Config5]\r\nK0=3\r\n";
    m_files.answer = QString::fromStdString(chosen.string());
    click(kImport);
    // Import first copies the old config.ini to config_backup.ini and then replaces config.ini
    // byte for byte with the chosen file.
    QCOMPARE(textOf(dataDir() / "config_backup.ini"), original);
    QCOMPARE(textOf(configPath()), textOf(chosen));
    QCOMPARE(m_driver->profile().keyFunction, (std::array<std::int32_t, 9>{}));
    QCOMPARE(m_driver->profile().fireTime, 0);
    // Import loads the settings but sends nothing to the device.
    QCOMPARE(m_applies, 1);
    QVERIFY(m_messages.texts.isEmpty());

    // A failed import says so and leaves the file.
    m_files.answer = QString::fromStdString((dataDir() / "missing.ini").string());
    click(kImport);
    QTRY_COMPARE(m_messages.texts.size(), 1);
    QVERIFY(m_messages.texts.first().startsWith(QStringLiteral("The settings could not be")));
    QCOMPARE(textOf(configPath()), textOf(chosen));
}

void SettingsOperationsWindowTest::importOfFilesThatAreNoSettings_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("sparseSize");
    // 4096 fixed, non-text bytes, the same on every run.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i) {
        binary.append(static_cast<char>((i * 7919) & 0xFF));
    }
    QTest::newRow("binary") << 1 << binary << qint64{0};
    QTest::newRow("empty") << 0 << QByteArray() << qint64{0};
    // 50,000,000 bytes, which the window refuses as too large in both languages.
    QTest::newRow("50 MB, English") << 1 << QByteArray() << qint64{50'000'000};
    QTest::newRow("50 MB, Turkish") << 0 << QByteArray() << qint64{50'000'000};
}

// Any file up to the size limit is taken as it is and reads as zeros; a larger one is refused
// with a message, and the window keeps what it had, unsaved edits included.
void SettingsOperationsWindowTest::importOfFilesThatAreNoSettings() {
    QFETCH(int, language);
    QFETCH(QByteArray, content);
    QFETCH(qint64, sparseSize);
    start(language);
    m_driver->editProfile([](SettingsProfile& p) { p.fireTime = 333; });
    const auto edited = m_driver->profile();
    const auto original = textOf(configPath());
    const auto backup = dataDir() / "config_backup.ini";
    // A backup that already exists, so the test can show that a refused import leaves it
    // untouched.
    std::ofstream(backup, std::ios::binary) << "older backup";

    const auto chosen = dataDir() / "odd.ini";
    std::ofstream(chosen, std::ios::binary).write(content.constData(), content.size());
    // Extends the empty file to the size without writing any data.
    if (sparseSize > 0) {
        std::filesystem::resize_file(chosen, static_cast<std::uintmax_t>(sparseSize));
    }
    m_files.answer = QString::fromStdString(chosen.string());
    click(kImport);

    // Small files are taken as they are: their bytes become config.ini and every setting reads as
    // zero.
    if (sparseSize == 0) {
        QCOMPARE(textOf(configPath()), content.toStdString());
        QCOMPARE(textOf(backup), original);
        QCOMPARE(m_driver->profile(), SettingsProfile{});
        QVERIFY(m_messages.texts.isEmpty());
    } else {
        QTRY_COMPARE(m_messages.texts.size(), 1);
        // The message is the localised "too large" text followed by the chosen path.
        QCOMPARE(m_messages.texts.first(), qs(messageText(MessageId::ImportTooLarge, language)) +
                                               QString::fromStdString(chosen.string()));
        QCOMPARE(textOf(configPath()), original);
        QCOMPARE(textOf(backup), std::string("older backup"));
        QCOMPARE(m_driver->profile(), edited);
    }
    // In both cases the page still renders afterwards.
    QVERIFY(!m_dlg->renderPage().isNull());
    QCOMPARE(m_applies, 1);
}

void SettingsOperationsWindowTest::factorySettingsAskFirst_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("answer");
    QTest::newRow("English, confirm") << 1 << int(ConfirmationAnswer::Confirm);
    QTest::newRow("English, cancel") << 1 << int(ConfirmationAnswer::Cancel);
    QTest::newRow("English, Escape") << 1 << int(ConfirmationAnswer::Escape);
    QTest::newRow("Turkish, confirm") << 0 << int(ConfirmationAnswer::Confirm);
    QTest::newRow("Turkish, Escape") << 0 << int(ConfirmationAnswer::Escape);
}

void SettingsOperationsWindowTest::factorySettingsAskFirst() {
    QFETCH(int, language);
    QFETCH(int, answer);
    start(language);
    // A DPI step value unlike the factory one, so a reset is visible.
    m_driver->editProfile([](SettingsProfile& p) { p.dpiStep = {1, 1, 1, 1}; });
    const std::string before = textOf(configPath());
    // Shared with answerNextQuestion, which records how often a question was asked and its text,
    // and answers it in the warning layout.
    const auto asked = std::make_shared<AskedQuestion>();
    answerNextQuestion(static_cast<ConfirmationAnswer>(answer), m_dlg->layouts().warning, asked);
    click(kFactory);
    QCOMPARE(asked->count, 1);
    QCOMPARE(asked->text, qs(messageText(MessageId::ConfirmFactory, language)));
    // Cancel and Escape both leave the profile, the file and the apply count as they were.
    if (static_cast<ConfirmationAnswer>(answer) != ConfirmationAnswer::Confirm) {
        QCOMPARE(m_applies, 1);
        QCOMPARE(m_driver->profile().dpiStep, (std::array<std::uint8_t, 4>{1, 1, 1, 1}));
        QCOMPARE(textOf(configPath()), before);
        return;
    }
    QCOMPARE(m_applies, 2);
    // After Confirm the profile gets the factory DPI steps and one more apply is counted.
    QCOMPARE(m_driver->profile().dpiStep, (std::array<std::uint8_t, 4>{5, 10, 13, 16}));
    const IniFile config(configPath());
    // The reset section depends on the language. Config5 must take its K7 from it, and Config1 its
    // K5 from KEY_UIFC.
    const std::u16string reset = language == 1 ? u"CfgReset_EN5" : u"CfgReset5";
    QCOMPARE(config.readInt(u"Config5", u"K7", 4), config.readInt(reset, u"K7", 4));
    QCOMPARE(config.readInt(u"Config1", u"K5", 4), config.readInt(u"KEY_UIFC", u"K6_INIT_VAL", 14));
}

// Rows with -1 press or release on the window's background.
void SettingsOperationsWindowTest::aPressReleasedOverAnotherControlRunsNothing_data() {
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("released");
    QTest::addColumn<bool>("runs");
    QTest::newRow("save slid to cancel") << kSave << kCancel << false;
    QTest::newRow("import slid to factory") << kImport << kFactory << false;
    QTest::newRow("factory slid to import") << kFactory << kImport << false;
    QTest::newRow("apply slid off every control") << kApply << -1 << false;
    QTest::newRow("off every control slid to apply") << -1 << kApply << false;
    QTest::newRow("apply pressed and released") << kApply << kApply << true;
}

void SettingsOperationsWindowTest::aPressReleasedOverAnotherControlRunsNothing() {
    QFETCH(int, pressed);
    QFETCH(int, released);
    QFETCH(bool, runs);
    start(1);
    m_driver->editProfile([](SettingsProfile& p) { p.fireTime = 333; });
    const std::string before = textOf(configPath());
    // A point on the window's background, away from every control of the main page.
    const QPoint background(m_dlg->width() / 2, m_dlg->height() - 4);
    const auto pointOf = [&](int entry) {
        return entry < 0 ? background : centre(mainLayout().rect(static_cast<std::size_t>(entry)));
    };
    const auto asked = std::make_shared<AskedQuestion>();
    // Only the rows that must run nothing have an answer ready. Had the factory control run,
    // asked->count would be 1 and the test would fail.
    if (!runs) {
        // Would the factory control run, its question would be answered yes.
        answerNextQuestion(ConfirmationAnswer::Confirm, m_dlg->layouts().warning, asked);
    }
    QTest::mouseMove(m_dlg.get(), pointOf(pressed));
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, pointOf(pressed));
    QTest::mouseMove(m_dlg.get(), pointOf(released));
    // A question would be asked modally inside the release.
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, pointOf(released));
    asked->stopWaiting = true;
    // Only the row released over the pressed Apply adds an apply. Every row, that one included,
    // keeps config.ini's bytes and the unsaved fire time of 333.
    QCOMPARE(m_applies, runs ? 2 : 1);
    QCOMPARE(asked->count, 0);
    QVERIFY(m_files.asked.isEmpty());
    QVERIFY(m_dlg->isVisible() && !m_dlg->isMinimized());
    QCOMPARE(textOf(configPath()), before);
    QCOMPARE(m_driver->profile().fireTime, 333);
}

void SettingsOperationsWindowTest::logoOpensOnlyWebAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << QStringLiteral("https://vendor.example/mouse?x=1") << true;
    QTest::newRow("http") << QStringLiteral("http://vendor.example") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("program") << QStringLiteral("calc.exe") << false;
    QTest::newRow("empty") << QString() << false;
}

void SettingsOperationsWindowTest::logoOpensOnlyWebAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    // VENDOR_URL is set before start so the window reads it. With start(0) the window is Turkish,
    // so the refusal text below is the Turkish one.
    IniFile(configPath()).writeString(u"PRODUCT", u"VENDOR_URL", address.toStdU16String());
    start(0);
    click(kLogo);
    if (opened) {
        // Accepted http and https addresses are opened exactly as written, with no message.
        QCOMPARE(m_urls.opened, QStringList{address});
        QVERIFY(m_messages.texts.isEmpty());
    } else {
        QVERIFY(m_urls.opened.isEmpty());
        QTRY_COMPARE(m_messages.texts.size(), 1);
        // Refused addresses open nothing and show the Turkish message followed by the address,
        // which is empty for the empty row.
        QCOMPARE(m_messages.texts.first(),
                 QStringLiteral("Yalnızca http veya https adresi açılır: ") + address);
    }
    // The logo is a control of the main page only.
    m_dlg->goToPage(kPageAdvanced);
    click(kLogo);
    QCOMPARE(m_urls.opened.size(), opened ? 1 : 0);
}

void SettingsOperationsWindowTest::tracedRunWritesTheAddressInsteadOfOpeningIt() {
    std::ostringstream text;
    // The clock always returns zero, so every trace line starts with "+0.000".
    TraceWriter trace(text, [] { return std::chrono::steady_clock::duration::zero(); });
    TracingUrlOpener opener(trace);
    opener.openUrl(QUrl(QStringLiteral("https://vendor.example/a b")));
    // Instead of opening the address, the opener writes one trace line with it, and QUrl gives the
    // space as %20.
    QCOMPARE(QString::fromStdString(text.str()),
             QStringLiteral("+0.000 open https://vendor.example/a%20b\n"));
}

void SettingsOperationsWindowTest::windowComesBackWhereItWas() {
    start(1);
    m_dlg->move(123, 77);
    const QPoint placed = m_dlg->pos();
    m_dlg->hideToTray();
    // Hiding to the tray and showing again restore the position saved before hiding, not the one
    // the window had while hidden.
    m_dlg->move(0, 0); // as a window manager places a window shown again
    m_dlg->showAndRestore();
    QCOMPARE(m_dlg->pos(), placed);
}

// Runs the test class with a QApplication, as the window and the pixel checks need.
QTEST_MAIN(SettingsOperationsWindowTest)
#include "settings_operations_window_test.moc"
