#include "app/c_vel_tamsel_app.h"

int main(int argc, char** argv) {
    vel::CVEL_TamselApp app(argc, argv);
    return app.run();
}
