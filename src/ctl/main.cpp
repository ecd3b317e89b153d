// vel-tamsel-ctl: the command-line companion of the driver.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: vel-tamsel-ctl [--data-dir DIR] COMMAND");
        return 0;
    }
    std::fputs("vel-tamsel-ctl: no command given (try --help)\n", stderr);
    return 64;
}
