// The floor of the start-up benchmark: an empty Qt Widgets window of the main window's size,
// started and shown the plainest way.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("EmptyWindow"));
    window.resize(1000, 680);
    window.show();
    return QApplication::exec();
}
