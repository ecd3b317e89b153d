#include "app/c_vel_tamsel_app.h"
#include "app/font_config_start.h"

#include <QByteArray>

#include <cstring>
#include <future>

int main(int argc, char** argv) {
    // Usage and version need no display: print them also where there is none.
    bool printOnly = false;
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
                printOnly = true;
            }
        }
    }
    // Begun before the application object: it runs while Qt connects to the display.
    std::future<void> fontConfig = printOnly ? std::future<void>{} : vel::startFontConfig();
    vel::CVEL_TamselApp app(argc, argv);
    return app.run(std::move(fontConfig));
}
