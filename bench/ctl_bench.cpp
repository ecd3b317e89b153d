// The command-line figures: `vel-tamsel-ctl show` and `vel-tamsel-ctl set` against a floor
// program that only reads config.ini (bench/config_floor_main.cpp), and `vel-tamsel-ctl
// --version`, which reads no file, against the same floor; each run as its own
// process on a copy of the shipped data whose files are written again right before every run,
// as an install, an import or a script leaves them. The programs take turns, so the load
// of a shared machine falls on all of them alike. Wall time and CPU time (user + system) per
// run, as median and p99, with the ratio of the medians to the floor's.
//   vel_ctl_bench [--runs N] [--ctl PATH]
// --ctl measures another build of vel-tamsel-ctl (an older one, for a figure before a change).
// Not run by the tests.
#include "sample_figure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using vel::Figure;
using vel::figureOf;

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

double milliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// Runs argv with its output thrown away; false when it did not exit with 0.
bool runOnce(const std::vector<std::string>& argv, Sample& sample) {
    std::vector<char*> args;
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", args[0], std::strerror(spawned));
        return false;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return false;
    }
    const auto end = std::chrono::steady_clock::now();
    sample.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    sample.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The data files of the copy (settings, skin layouts, macro groups), with their bytes, to be
// written again before each run.
std::vector<std::pair<std::filesystem::path, std::string>>
dataFiles(const std::filesystem::path& folder) {
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".ini" || extension == ".dat")) {
            std::ifstream in(entry.path(), std::ios::binary);
            files.emplace_back(entry.path(), std::string(std::istreambuf_iterator<char>(in),
                                                         std::istreambuf_iterator<char>()));
        }
    }
    return files;
}

void writeAgain(const std::vector<std::pair<std::filesystem::path, std::string>>& files) {
    for (const auto& [path, bytes] : files) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
}

struct Program {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> wall;
    std::vector<double> cpu;
};

void print(const Program& program, const Program& floor) {
    const Figure wall = figureOf(program.wall);
    const Figure cpu = figureOf(program.cpu);
    const Figure floorWall = figureOf(floor.wall);
    const Figure floorCpu = figureOf(floor.cpu);
    std::printf("%-26s wall median %7.2f ms p99 %7.2f ms | floor %7.2f ms | ratio %.2f\n",
                program.name, wall.median, wall.p99, floorWall.median,
                floorWall.median > 0 ? wall.median / floorWall.median : 0.0);
    std::printf("%-26s cpu  median %7.2f ms p99 %7.2f ms | floor %7.2f ms | ratio %.2f\n", "",
                cpu.median, cpu.p99, floorCpu.median,
                floorCpu.median > 0 ? cpu.median / floorCpu.median : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 30;
    std::string ctl = VEL_CTL_BIN;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--ctl") == 0 && i + 1 < argc) {
            ctl = argv[++i];
        } else {
            std::fprintf(stderr, "usage: vel_ctl_bench [--runs N] [--ctl PATH]\n");
            return 64;
        }
    }
    std::random_device random;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vel-ctl-bench-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path data(VEL_DATA_BUILD_DIR);
    std::filesystem::copy_file(data / "config.ini", folder / "config.ini");
    for (const char* file : {"constMacro.dat", "Macro_EN.dat", "Macro_CN.dat"}) {
        std::filesystem::copy_file(data / file, folder / file);
    }
    // The skins' layout and macro files; their pictures are not read by the commands.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "skins")) {
        const auto target = folder / std::filesystem::relative(entry.path(), data);
        if (entry.is_directory()) {
            std::filesystem::create_directories(target);
        } else if (entry.path().extension() != ".jpg" && entry.path().extension() != ".png") {
            std::filesystem::copy_file(entry.path(), target);
        }
    }
    const auto files = dataFiles(folder);

    const std::string dataDir = "--data-dir=" + folder.string();
    Program floor{"config.ini floor", {VEL_CONFIG_FLOOR_BIN, folder.string()}, {}, {}};
    Program show{"vel-tamsel-ctl show", {ctl, dataDir, "show"}, {}, {}};
    Program set{"vel-tamsel-ctl set", {ctl, dataDir, "set", ""}, {}, {}};
    // The program's own start, reading no file: what is left of a command once its reads are.
    Program version{"vel-tamsel-ctl --version", {ctl, "--version"}, {}, {}};
    bool failed = false;
    for (int run = 0; run < runs && !failed; ++run) {
        // A value that differs from the last run's, so that every set writes the file.
        set.argv.back() = "pointer_speed=" + std::to_string(1 + run % 2);
        for (Program* program : {&floor, &show, &set, &version}) {
            writeAgain(files);
            Sample sample;
            if (!runOnce(program->argv, sample)) {
                std::fprintf(stderr, "%s failed\n", program->name);
                failed = true;
                break;
            }
            program->wall.push_back(sample.wallMs);
            program->cpu.push_back(sample.cpuMs);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (failed) {
        return 1;
    }
    std::printf("%d runs each, data files written right before every run\n", runs);
    print(show, floor);
    print(set, floor);
    print(version, floor);
    return 0;
}
