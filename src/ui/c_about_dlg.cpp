/*
 * Builds a small about box in one row: the application's window icon at 32 by 32 pixels, a version
 * line and an OK button, all top-aligned. Its own palette sets a dark window, white text and a
 * coloured button, and fills the background so the dark colour shows. The texts are English only
 * when language is 1; any other value gives the second language.
 */
#include "ui/c_about_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace vel {
namespace {

// The skin's dark body and the context menus' item colour.
const QColor kBackground(22, 26, 33);
const QColor kButton(0, 120, 153);

} // namespace

CAboutDlg::CAboutDlg(int language, QWidget* parent) : QDialog(parent) {
    const bool english = language == 1;
    setWindowTitle(english ? QStringLiteral("About VEL_Tamsel")
                           : QStringLiteral("VEL_Tamsel Hakkında"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    colours.setColor(QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::Button, kButton);
    colours.setColor(QPalette::ButtonText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    auto* text = new QLabel(english ? QStringLiteral("VEL_Tamsel Version 1.0")
                                    : QStringLiteral("VEL_Tamsel Sürüm 1.0"),
                            this);
    text->setObjectName(QStringLiteral("aboutText"));
    auto* ok = new QPushButton(english ? QStringLiteral("OK") : QStringLiteral("Tamam"), this);
    // As the default button, OK is also pressed by Enter, which closes the box through accept.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* row = new QHBoxLayout(this);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1, Qt::AlignTop);
    row->addWidget(ok, 0, Qt::AlignTop);
}

} // namespace vel
