// The question before a command that cannot be undone: the warning dialog's skin and window
// with the question in place of its text, centred on the window that asks. Confirm runs the
// command; Cancel, Escape and the window's close keep everything.
#pragma once

#include "ui/warning_dlg.h"

#include <string_view>

namespace vel {

class ConfirmDlg : public WarningDlg {
    Q_OBJECT
public:
    ConfirmDlg(const SkinLayout& warning, std::u16string_view question, SkinPictureCache& pictures,
               std::filesystem::path skinFolder, QWidget* asker);

    // Runs the question modally: true only for Confirm.
    static bool ask(const SkinLayout& warning, std::u16string_view question,
                    SkinPictureCache& pictures, const std::filesystem::path& skinFolder,
                    QWidget* asker);
};

} // namespace vel
