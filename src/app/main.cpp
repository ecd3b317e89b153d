#include "app/c_vel_tamsel_app.h"

#include <QByteArray>

#include <cstring>

int main(int argc, char** argv) {
    // Usage and version need no display: print them also where there is none.
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
            }
        }
    }
    vel::CVEL_TamselApp app(argc, argv);
    return app.run();
}
