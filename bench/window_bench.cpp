// The window's figures, each as median and p99 over repeated runs, with its floor measured in
// the same run so that the load of a shared machine falls on both sides of each ratio:
//   (a) start of `vel-tamsel --simulate` to its first painted frame, against the skin floor
//       (a frameless window that decodes the main page's picture and mask and draws its
//       captions), and the skin floor against an empty window;
//   (b) pointer move to the end of the hover repaint on each page, and a page switch to the end
//       of its paint, against one full-window drawImage of a decoded picture;
//   (c) resident memory with the window shown, against the skin floor (and it against the
//       empty window), and after showing each of the window's four pages, against the same
//       floor;
//   (d) one ApplySettings end to end (settings file and reports to the simulated mouse).
// The programs of (a) and (c) are started in turns whose order moves by one each round, after
// one untimed start of each. `--compare PROGRAM` times another build of the window's
// benchmark program (vel-tamsel-first-frame) in the same turns, for a before and after in one
// run; `--samples 0` leaves (b) and (d) out.
// Needs a display (bench/run starts Xvfb when there is none). Not run by the tests.
#include "app/program_runtime.h"
#include "core/driver/driver.h"
#include "ui/c_vel_tamsel_dlg.h"
#include "ui/message_presenter.h"
#include "ui/skin_fonts.h"
#include "ui/skin_image.h"

#include "sample_figure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace vel {
namespace {

void printRatio(const char* what, const Figure& measured, const Figure& floor, const char* unit) {
    std::printf("%-34s median %9.3f %s  p99 %9.3f %s | floor median %9.3f  p99 %9.3f | "
                "ratio %.2f\n",
                what, measured.median, unit, measured.p99, unit, floor.median, floor.p99,
                floor.median > 0 ? measured.median / floor.median : 0.0);
}

void printPlain(const char* what, const Figure& measured, const char* unit) {
    std::printf("%-34s median %9.3f %s  p99 %9.3f %s\n", what, measured.median, unit, measured.p99,
                unit);
}

// A copy of the built data folder, so the runs write nothing into the build.
bool copyData(const std::filesystem::path& to) {
    const std::filesystem::path from(VEL_DATA_BUILD_DIR);
    std::error_code ec;
    for (const char* file : {"config.ini", "constMacro.dat", "Macro_EN.dat", "Macro_CN.dat"}) {
        std::filesystem::copy_file(from / file, to / file, ec);
        if (ec) {
            return false;
        }
    }
    for (const char* folder : {"skins", "icons"}) {
        std::filesystem::copy(from / folder, to / folder, std::filesystem::copy_options::recursive,
                              ec);
        if (ec) {
            return false;
        }
    }
    return true;
}

struct StartRun {
    double toFirstFrameMs = -1;
    double residentMiB = -1;
};

// Wall time from asking for the process to its probe's first-frame line, as a user would see
// it, and the resident memory it reports once settled.
StartRun startOnce(const QString& program, const QStringList& args, const QString& runtimeDir,
                   bool visitPages = false) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    if (visitPages) {
        env.insert(QStringLiteral("VEL_PROBE_VISIT_PAGES"), QStringLiteral("1"));
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartRun run;
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    QByteArray out;
    while (process.waitForReadyRead(10000)) {
        out += process.readAllStandardOutput();
        if (run.toFirstFrameMs < 0 && out.contains("first-frame")) {
            run.toFirstFrameMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
        const qsizetype at = out.indexOf("resident kib=");
        if (at >= 0 && out.indexOf('\n', at) > at) {
            run.residentMiB = out.mid(at + 13, out.indexOf('\n', at) - at - 13).toDouble() / 1024.0;
            break;
        }
    }
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
    return run;
}

// The load average of the last minute, printed beside the start figures: wall times depend on it.
std::string loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) {
        return "?";
    }
    return file.readLine().split(' ').value(0).toStdString();
}

// Starts each program of `programs` once, in an order that turns by one each round, so that no
// program always follows the same one (a process that has just ended leaves the caches and the
// X server in its own state for the next).
template <typename Start> void inTurns(int round, std::size_t count, const Start& start) {
    for (std::size_t k = 0; k < count; ++k) {
        start((k + static_cast<std::size_t>(round)) % count);
    }
}

void benchStartAndMemory(int runs, const QString& dataDir, const QString& runtimeDir,
                         const QString& compared) {
    std::vector<double> windowStart, emptyStart, floorStart, comparedStart, windowMemory,
        emptyMemory, floorMemory, comparedMemory, visitedMemory;
    const QStringList windowArgs{QStringLiteral("--simulate"), QStringLiteral("--data-dir"),
                                 dataDir};
    struct Program {
        QString path;
        QStringList args;
        std::vector<double>* start;
        std::vector<double>* memory;
    };
    std::vector<Program> programs{
        {QStringLiteral(VEL_EMPTY_WINDOW_BIN), {}, &emptyStart, &emptyMemory},
        {QStringLiteral(VEL_SKIN_FLOOR_BIN), {dataDir}, &floorStart, &floorMemory},
        {QStringLiteral(VEL_MARKED_WINDOW_BIN), windowArgs, &windowStart, &windowMemory},
    };
    if (!compared.isEmpty()) {
        programs.push_back({compared, windowArgs, &comparedStart, &comparedMemory});
    }
    // One start of each before the timed ones: the first start of a program reads its files
    // from the disk, the later ones from the page cache, and the first program started would
    // otherwise pay for the others.
    for (const Program& program : programs) {
        startOnce(program.path, program.args, runtimeDir);
    }
    std::printf("load average before the start runs: %s\n", loadAverage().c_str());
    for (int i = 0; i < runs; ++i) {
        std::vector<StartRun> round(programs.size());
        inTurns(i, programs.size(), [&](std::size_t k) {
            round[k] = startOnce(programs[k].path, programs[k].args, runtimeDir);
        });
        const StartRun visited =
            startOnce(QStringLiteral(VEL_MARKED_WINDOW_BIN), windowArgs, runtimeDir, true);
        if (visited.residentMiB > 0) {
            visitedMemory.push_back(visited.residentMiB);
        }
        if (std::any_of(round.begin(), round.end(),
                        [](const StartRun& run) { return run.toFirstFrameMs < 0; })) {
            std::printf("start run %d: no first frame seen\n", i);
            continue;
        }
        for (std::size_t k = 0; k < programs.size(); ++k) {
            programs[k].start->push_back(round[k].toFirstFrameMs);
            programs[k].memory->push_back(round[k].residentMiB);
        }
    }
    std::printf("load average after the start runs: %s\n", loadAverage().c_str());
    printRatio("(a) start to first frame", figureOf(windowStart), figureOf(floorStart), "ms");
    if (!compared.isEmpty()) {
        printRatio("    compared window", figureOf(comparedStart), figureOf(floorStart), "ms");
    }
    printRatio("    skin floor to empty window", figureOf(floorStart), figureOf(emptyStart), "ms");
    printRatio("(c) resident memory, shown", figureOf(windowMemory), figureOf(floorMemory), "MiB");
    if (!compared.isEmpty()) {
        printRatio("    compared window", figureOf(comparedMemory), figureOf(floorMemory), "MiB");
    }
    printRatio("    after showing the four pages", figureOf(visitedMemory), figureOf(floorMemory),
               "MiB");
    printRatio("    skin floor to empty window", figureOf(floorMemory), figureOf(emptyMemory),
               "MiB");
}

// One decoded full-window picture drawn at each paint: the least a repaint can cost.
class FloorWindow final : public QWidget {
public:
    explicit FloorWindow(QImage picture) : m_picture(std::move(picture)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(m_picture.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};

void waitShown(QWidget& w) {
    QElapsedTimer clock;
    clock.start();
    while ((w.windowHandle() == nullptr || !w.windowHandle()->isExposed()) &&
           clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
}

double timedMs(const std::function<void()>& f) {
    QElapsedTimer clock;
    clock.start();
    f();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

QPoint centre(const SkinRect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

class NoMessages final : public MessagePresenter {
public:
    void showMessage(QWidget*, const QString& text) override {
        std::printf("message: %s\n", qPrintable(text));
    }
};

void benchWindow(int samples, const std::filesystem::path& dataDir) {
    Driver driver(dataDir);
    ProgramRuntime runtime(ProgramOptions{.simulate = true, .trace = {}, .dataDir = dataDir},
                           driver);
    NoMessages messages;
    CVEL_TamselDlg dlg(driver, runtime.hooks(), messages);
    driver.setListener(&dlg);
    if (!dlg.initDialog()) {
        std::printf("the window did not start\n");
        return;
    }
    dlg.show();
    waitShown(dlg);
    FloorWindow floorWindow(loadSkinImage(dataDir / "skins", QStringLiteral("main_normal.jpg")));
    floorWindow.show();
    waitShown(floorWindow);

    struct PagePair {
        const char* name;
        std::uint8_t page;
        QPoint a;
        QPoint b;
    };
    const MainWindowLayouts& l = dlg.layouts();
    const std::vector<PagePair> pages{
        {"(b) hover repaint, main page", 0, centre(l.main.rect(25)), centre(l.main.rect(26))},
        {"(b) hover repaint, advanced page", 1, centre(l.advanced.rect(10)),
         centre(l.advanced.rect(11))},
        {"(b) hover repaint, macro page", 2, centre(l.macro.rect(5)), centre(l.macro.rect(6))},
        {"(b) hover repaint, lighting page", 3, centre(l.lighting.rect(1)),
         centre(l.lighting.rect(2))},
    };
    for (const PagePair& pair : pages) {
        dlg.goToPage(pair.page);
        QCoreApplication::processEvents();
        std::vector<double> hover;
        std::vector<double> floor;
        for (int i = 0; i < samples; ++i) {
            // The floor is taken beside each move, so both see the same moment of load.
            floor.push_back(timedMs([&] { floorWindow.repaint(); }));
            const QPoint at = i % 2 == 0 ? pair.a : pair.b;
            QMouseEvent move(QEvent::MouseMove, at, dlg.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            hover.push_back(timedMs([&] { QApplication::sendEvent(&dlg, &move); }));
            // Repaints the lighting preview asks for happen here, outside the timing.
            QCoreApplication::processEvents();
        }
        printRatio(pair.name, figureOf(hover), figureOf(floor), "ms");
    }
    dlg.goToPage(0);
    QCoreApplication::processEvents();

    // A page shown: its pictures are read again (those of the page left are released), and it
    // is painted whole. The floor is one full-window repaint.
    std::vector<double> pageSwitch;
    std::vector<double> switchFloor;
    for (int i = 0; i < std::max(8, samples / 10); ++i) {
        for (const std::uint8_t page :
             {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}, std::uint8_t{0}}) {
            switchFloor.push_back(timedMs([&] { floorWindow.repaint(); }));
            pageSwitch.push_back(timedMs([&] {
                dlg.goToPage(page);
                dlg.repaint();
            }));
            // The over picture is decoded after the page's paint, outside the timing.
            QCoreApplication::processEvents();
        }
    }
    printRatio("(b) page switch to its painted page", figureOf(pageSwitch), figureOf(switchFloor),
               "ms");

    std::vector<double> apply;
    const DeviceHooks hooks = runtime.hooks();
    for (int i = 0; i < samples / 4; ++i) {
        apply.push_back(timedMs([&] { hooks.applySettings(); }));
    }
    printPlain("(d) ApplySettings end to end", figureOf(apply), "ms");
    dlg.runExitSequence();
    driver.setListener(nullptr);
}

} // namespace
} // namespace vel

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vel::installFontSubstitutes();
    int runs = 20;
    int samples = 400;
    QString compared;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--runs") {
            runs = std::max(0, std::atoi(argv[i + 1]));
        } else if (std::string(argv[i]) == "--samples") {
            samples = std::max(0, std::atoi(argv[i + 1]));
        } else if (std::string(argv[i]) == "--compare") {
            compared = QString::fromLocal8Bit(argv[i + 1]);
        }
    }
    QTemporaryDir data;
    QTemporaryDir runtime;
    if (!data.isValid() || !runtime.isValid() ||
        !vel::copyData(std::filesystem::path(data.path().toStdString()))) {
        std::fprintf(stderr, "window_bench: cannot make a data folder\n");
        return 1;
    }
    std::printf("window figures: %d start runs, %d hover samples per page\n", runs, samples);
    if (samples > 0) {
        vel::benchWindow(std::max(4, samples), std::filesystem::path(data.path().toStdString()));
    }
    if (runs > 0) {
        vel::benchStartAndMemory(runs, data.path(), runtime.path(), compared);
    }
    return 0;
}
