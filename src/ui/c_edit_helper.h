// The in-place editor of the macro step list: Enter accepts, Escape cancels, losing the
// focus accepts. The parent reacts before the editor goes on (direct connection). It writes in
// the language font of the moment, taken again at every paint, so a language switch shows.
#pragma once

#include <QFont>
#include <QLineEdit>

#include <functional>

namespace vel {

class CEditHelper : public QLineEdit {
    Q_OBJECT
public:
    // The language font in force (SkinFonts::languageFont of the current language).
    using LanguageFont = std::function<const QFont&()>;

    explicit CEditHelper(LanguageFont languageFont, QWidget* parent = nullptr);

signals:
    // true = accept, false = cancel.
    void editFinished(bool accept);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLanguageFont();

    LanguageFont m_languageFont;
};

} // namespace vel
