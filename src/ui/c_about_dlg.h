// The plain about box reached from the main window's right-click menu, in the skin's dark
// colours and the language in force when it opens.
#pragma once

#include <QDialog>

namespace vel {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // language: 1 English, otherwise the second language.
    explicit CAboutDlg(int language = 1, QWidget* parent = nullptr);
};

} // namespace vel
