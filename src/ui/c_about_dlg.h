// The plain about box reached from the main window's right-click menu.
#pragma once

#include <QDialog>

namespace vel {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace vel
