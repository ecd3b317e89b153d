// The owner-drawn list of the macro page (groups with their macros, or the steps of a macro):
// rows with an icon, the dark colours, and in-place editing of the selected row through a
// CEditHelper, started only by character code 1.
#pragma once

#include "core/skin/list_row_layout.h"

#include <QListWidget>
#include <QPixmap>

#include <functional>
#include <vector>

namespace vel {

class CEditHelper;

class CListBoxXI : public QListWidget {
    Q_OBJECT
public:
    using LanguageFont = std::function<const QFont&()>;

    CListBoxXI(OwnerDrawnList kind, LanguageFont languageFont, QWidget* parent = nullptr);
    ~CListBoxXI() override;

    OwnerDrawnList kind() const noexcept { return m_kind; }

    // Each returns the row index.
    int addRow(const QString& text, int icon);
    int insertRow(int index, const QString& text, int icon);
    void deleteRow(int row);
    void emptyList();
    // -1 for a row that does not exist.
    int rowIcon(int row) const;
    QString rowText(int row) const;
    // The rows as the user sees them, for a refill that changes only what changed.
    void setRows(const std::vector<std::pair<QString, int>>& rows);

    // An empty list of pictures detaches the image list.
    void setImageList(std::vector<QPixmap> icons);
    bool hasImageList() const noexcept { return !m_icons.empty(); }
    QSize iconSize() const noexcept { return m_iconSize; }
    const QPixmap* icon(int index) const;
    int rowHeight() const;

    // Selects row without telling the page (a refill, or the page choosing a row).
    void selectRow(int row);

    // A typed or sent character: code 1 (the rename and modify commands, or Ctrl+A) starts the
    // in-place edit of the selected row; other codes only stop it from starting.
    void receiveCharacter(char16_t code);
    // Ends a running in-place edit, keeping the typed text when commit is set.
    void endEdit(bool commit);
    bool editing() const noexcept { return m_edit != nullptr; }
    int editRow() const noexcept { return m_editRow; }
    CEditHelper* editor() const noexcept { return m_edit; }

signals:
    // The user selected row (a click or the keyboard), also when it was selected already.
    void rowChosen(int row);
    // A committed in-place edit changed the text of row (the window's message 11025).
    void rowEdited(int row, const QString& text);
    // The right button was released over the list at pos (list coordinates).
    void rightButtonReleased(QPoint pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void styleScrollBar();
    void startEdit();

    OwnerDrawnList m_kind;
    LanguageFont m_languageFont;
    std::vector<QPixmap> m_icons;
    QSize m_iconSize;
    CEditHelper* m_edit = nullptr;
    int m_editRow = -1;
    char16_t m_editRequest = 0;
};

} // namespace vel
