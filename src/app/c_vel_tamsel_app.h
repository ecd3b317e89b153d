// The application object of vel-tamsel: options, single instance, the main window and the
// simulated mouse panel.
#pragma once

#include <QApplication>

#include <future>

namespace vel {

class CVEL_TamselApp : public QApplication {
    Q_OBJECT
public:
    CVEL_TamselApp(int& argc, char** argv);

    // Runs the program and returns its exit status. `fontConfigStarted` (may be empty) is
    // ready once fontconfig has started: the font list is read after it.
    int run(std::future<void> fontConfigStarted = {});
};

} // namespace vel
