/*
 * Builds a yes/no question on top of the warning dialog. withQuestion copies the warning layout
 * and puts the question into its text entry, and topLeftOver gives the base class the asker's
 * screen position. The constructor then centres the window over the asker. ask runs the dialog
 * modally and reports whether it ended with kConfirm.
 */
#include "ui/confirm_dlg.h"

#include <utility>

namespace vel {
namespace {

// The warning layout's text entry, which the question takes over.
constexpr std::size_t kQuestionEntry = 2;

SkinLayout withQuestion(SkinLayout layout, std::u16string_view question) {
    // A layout with fewer entries keeps its own text, and the question then appears only as the
    // accessible name.
    if (layout.entries.size() > kQuestionEntry) {
        layout.entries[kQuestionEntry].caption = std::u16string(question);
    }
    return layout;
}

QPoint topLeftOver(const QWidget* asker) {
    return asker != nullptr ? asker->mapToGlobal(QPoint(0, 0)) : QPoint();
}

} // namespace

ConfirmDlg::ConfirmDlg(const SkinLayout& warning, std::u16string_view question,
                       SkinPictureCache& pictures, std::filesystem::path skinFolder, QWidget* asker)
    : WarningDlg(withQuestion(warning, question), pictures, std::move(skinFolder),
                 topLeftOver(asker), asker) {
    setObjectName(QStringLiteral("ConfirmDlg"));
    setAccessibleName(QString::fromUtf16(question.data(), static_cast<qsizetype>(question.size())));
    if (asker != nullptr) {
        const QPoint centre = asker->mapToGlobal(asker->rect().center());
        // This moves the window from the asker's top-left to centre it. For example, a 400×200
        // dialog over an asker centred at (800,600) lands at (600,500).
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

bool ConfirmDlg::ask(const SkinLayout& warning, std::u16string_view question,
                     SkinPictureCache& pictures, const std::filesystem::path& skinFolder,
                     QWidget* asker) {
    ConfirmDlg dlg(warning, question, pictures, skinFolder, asker);
    return dlg.exec() == kConfirm;
}

} // namespace vel
