/*
 * Keeps an owner-drawn single-selection list whose rows hold a text and an icon index, drawn by
 * ListRowDelegate in fixed row colours with the icon taken from the image list. The first icon's
 * size sets the row height, and every row has the same height. In-place editing needs arming
 * first: Ctrl+A or a typed edit character calls receiveCharacter, which opens a CEditHelper over
 * the current row, and a later Insert reopens it while still armed. endEdit replaces an edited row
 * and emits rowEdited. Left clicks, right-button releases and scrolling end an open edit with its
 * text kept. Key moves and left clicks report the chosen row through rowChosen.
 */
#include "ui/c_list_box_xi.h"

#include "ui/c_edit_helper.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace vel {
namespace {

// The row's icon index is kept under its own role next to the display text.
constexpr int kIconRole = Qt::UserRole + 1;
// Value of m_editRequest that arms editing; any other value, including 0 after endEdit, leaves
// startEdit doing nothing.
constexpr char16_t kEditCharacter = 1;

QColor colour(const Rgb& c) {
    return {c.red, c.green, c.blue};
}

// Draws the rows the skinned way; the list itself only keeps them.
class ListRowDelegate final : public QStyledItemDelegate {
public:
    explicit ListRowDelegate(CListBoxXI* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QVariant iconData = index.data(kIconRole);
        // Rows without an icon role, which insertRow always sets, are not drawn at all.
        if (!index.isValid() || !iconData.isValid()) {
            return;
        }
        const int icon = iconData.toInt();
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, colour(selected ? kListRowSelectedBackground : kListRowBackground));
        const QPixmap* picture = m_list->icon(icon);
        // The text's left edge depends on the list kind and on whether an image list and this
        // row's picture exist, so rows without a picture can start their text further left.
        const ListRowLayout layout =
            listRowLayout(m_list->kind(), icon, r.left(), m_list->hasImageList(),
                          picture != nullptr, m_list->iconSize().width());
        if (picture != nullptr) {
            p->drawPixmap(layout.contentLeft + kListIconMargin, r.top() + kListIconMargin,
                          *picture);
        }
        p->setFont(m_list->font());
        p->setPen(colour(selected ? kListRowSelectedText : kListRowText));
        // QRect::right is inclusive, hence the +1: a row from 0 to 99 with text at 20 gives an
        // 80-pixel-wide text box.
        p->drawText(QRect(layout.textLeft, r.top(), r.right() - layout.textLeft + 1, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(m_list->font());
        // The height is at least one font line, so an empty row does not collapse.
        const int textHeight =
            metrics.boundingRect(index.data(Qt::DisplayRole).toString()).height();
        return {option.rect.width(),
                listRowHeight(std::max(textHeight, metrics.height()), m_list->iconSize().height())};
    }

private:
    CListBoxXI* m_list;
};

} // namespace

CListBoxXI::CListBoxXI(OwnerDrawnList kind, LanguageFont languageFont, QWidget* parent)
    : QListWidget(parent), m_kind(kind), m_languageFont(std::move(languageFont)) {
    setItemDelegate(new ListRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Uniform sizes let rowHeight read the first row's hint and stand for every row.
    setUniformItemSizes(true);
    // Qt's own item editing is off; editing goes only through CEditHelper.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // No context menu is raised; a right-button release emits rightButtonReleased instead.
    setContextMenuPolicy(Qt::PreventContextMenu);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, colour(kListRowBackground));
    setPalette(pal);
    styleScrollBar();
    if (m_languageFont) {
        setFont(m_languageFont());
    }
}

CListBoxXI::~CListBoxXI() = default;

void CListBoxXI::styleScrollBar() {
    const auto css = [](const Rgb& c) {
        return QStringLiteral("rgb(%1, %2, %3)")
            .arg(static_cast<int>(c.red))
            .arg(static_cast<int>(c.green))
            .arg(static_cast<int>(c.blue));
    };
    // As wide as the style's own bar, so the rows keep their width.
    const int width = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The arrow buttons are given zero height, so the whole bar is track and handle.
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: %1; width: %2px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %3; min-height: 20px;"
                       " margin: 2px; border-radius: 3px; }"
                       "QScrollBar::handle:vertical:hover { background: %4; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; border: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: none; }")
            .arg(css(kListScrollTrack))
            .arg(width)
            .arg(css(kListScrollThumb), css(kListScrollThumbHover)));
}

int CListBoxXI::addRow(const QString& text, int icon) {
    return insertRow(count(), text, icon);
}

int CListBoxXI::insertRow(int index, const QString& text, int icon) {
    // An out-of-range index is pulled back to the list: -5 inserts first and 99 in a list of 3
    // appends at 3; the index actually used is returned.
    index = std::clamp(index, 0, count());
    auto* item = new QListWidgetItem(text);
    item->setData(kIconRole, icon);
    insertItem(index, item);
    return index;
}

void CListBoxXI::deleteRow(int row) {
    // takeItem gives null for a row that does not exist, and deleting null does nothing, so a bad
    // row is ignored.
    delete takeItem(row);
}

void CListBoxXI::emptyList() {
    clear();
}

int CListBoxXI::rowIcon(int row) const {
    const QListWidgetItem* it = item(row);
    // -1 marks a missing row.
    return it != nullptr ? it->data(kIconRole).toInt() : -1;
}

QString CListBoxXI::rowText(int row) const {
    const QListWidgetItem* it = item(row);
    return it != nullptr ? it->text() : QString();
}

void CListBoxXI::setRows(const std::vector<std::pair<QString, int>>& rows) {
    // Signals are blocked so refilling the list does not report selection or current-row changes.
    const QSignalBlocker block(this);
    const int keep = static_cast<int>(rows.size());
    // Extra rows are removed from the end first: 5 rows synced to 3 deletes rows 4 and 3, then
    // rows 0 to 2 are updated in place and any missing rows appended.
    while (count() > keep) {
        deleteRow(count() - 1);
    }
    for (int r = 0; r < keep; ++r) {
        const auto& [text, icon] = rows[static_cast<std::size_t>(r)];
        if (QListWidgetItem* it = item(r)) {
            // Only changed text or icons are written, so rows that stay the same are not marked as
            // changed.
            if (it->text() != text) {
                it->setText(text);
            }
            if (it->data(kIconRole).toInt() != icon) {
                it->setData(kIconRole, icon);
            }
        } else {
            addRow(text, icon);
        }
    }
}

void CListBoxXI::setImageList(std::vector<QPixmap> icons) {
    m_icons = std::move(icons);
    // The first icon's size stands for all; an empty list gives an invalid size.
    m_iconSize = m_icons.empty() ? QSize() : m_icons.front().size();
    // Row heights depend on the icon height, so the items are laid out again at once.
    doItemsLayout();
}

const QPixmap* CListBoxXI::icon(int index) const {
    // Out-of-range indexes and null pictures give nullptr, and the delegate then draws no picture.
    if (index < 0 || static_cast<std::size_t>(index) >= m_icons.size() ||
        m_icons[static_cast<std::size_t>(index)].isNull()) {
        return nullptr;
    }
    return &m_icons[static_cast<std::size_t>(index)];
}

int CListBoxXI::rowHeight() const {
    if (count() > 0) {
        // With rows, the first row's hint is the height (at least 1); an empty list works it out
        // from the font and the icon height.
        return std::max(1, sizeHintForRow(0));
    }
    const QFontMetrics metrics(font());
    return listRowHeight(metrics.height(), m_iconSize.height());
}

void CListBoxXI::selectRow(int row) {
    const QSignalBlocker block(this);
    // A row outside the list clears the selection and the current row instead, and with signals
    // blocked nothing is reported.
    if (row < 0 || row >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(row);
    scrollToItem(item(row));
}

void CListBoxXI::receiveCharacter(char16_t code) {
    // Only the edit character arms and opens; while armed, later characters are ignored, and any
    // other code just replaces the request without opening anything.
    if (m_editRequest != kEditCharacter) {
        m_editRequest = code;
        startEdit();
    }
}

void CListBoxXI::startEdit() {
    // Stays armed if there is no current row, so a later Insert can still open the editor.
    if (m_editRequest != kEditCharacter || m_edit != nullptr) {
        return;
    }
    const int row = currentRow();
    QListWidgetItem* it = item(row);
    if (it == nullptr) {
        return;
    }
    // Widened by one pixel on each side so the editor covers the row's edges.
    const QRect r = visualItemRect(it).adjusted(-1, -1, 1, 1);
    // Parented to the viewport, so the rectangle from visualItemRect is in the right coordinates.
    m_edit = new CEditHelper(m_languageFont, viewport());
    m_edit->setGeometry(r);
    m_edit->setText(it->text());
    m_edit->selectAll();
    m_editRow = row;
    // Same-thread connection, so endEdit runs inside the editor's own key or focus handler.
    connect(m_edit, &CEditHelper::editFinished, this, &CListBoxXI::endEdit);
    m_edit->show();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CListBoxXI::endEdit(bool commit) {
    if (m_edit == nullptr) {
        return;
    }
    // Taken first: the focus loss of the editor going away asks for another end, which finds
    // no editor.
    CEditHelper* edit = std::exchange(m_edit, nullptr);
    const int row = std::exchange(m_editRow, -1);
    m_editRequest = 0;
    // No later signal from the old editor can reach this list.
    edit->disconnect(this);
    const QString text = edit->text();
    edit->hide();
    // Deleted later because this can run inside the editor's own signal; deleting it now would
    // destroy the object whose handler is still running.
    edit->deleteLater();
    setFocus(Qt::OtherFocusReason);
    // A cancel, a row that has gone, or unchanged text ends the edit without any signal.
    if (!commit || row < 0 || row >= count() || rowText(row) == text) {
        return;
    }
    const int icon = rowIcon(row);
    // The row is rebuilt with its old icon and selected again; selectRow blocks signals, so
    // rowEdited is the only report.
    deleteRow(row);
    insertRow(row, text, icon);
    selectRow(row);
    emit rowEdited(row, text);
}

void CListBoxXI::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool ctrlA = event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier) != 0;
    // The edit request is consumed here and not passed to QListWidget.
    if (ctrlA || (text.size() == 1 && text.at(0) == QChar(kEditCharacter))) {
        receiveCharacter(kEditCharacter);
        event->accept();
        return;
    }
    // The row before the key is remembered, so rowChosen fires only when navigation or keyboard
    // search moved to a real row.
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    // A printable first character goes to receiveCharacter after QListWidget has handled the key.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        receiveCharacter(text.at(0).unicode());
    }
    if (currentRow() != before && currentRow() >= 0) {
        emit rowChosen(currentRow());
    }
}

void CListBoxXI::keyReleaseEvent(QKeyEvent* event) {
    // Insert opens the editor only when editing is already armed.
    if (event->key() == Qt::Key_Insert) {
        startEdit();
    }
    QListWidget::keyReleaseEvent(event);
}

void CListBoxXI::mousePressEvent(QMouseEvent* event) {
    // Other buttons are swallowed, so they never change the selection.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The click takes the focus from an open edit: it ends committed before the row changes.
    endEdit(true);
    QListWidget::mousePressEvent(event);
    // Reported for every left click on a row, even one already current.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        emit rowChosen(index.row());
    }
}

void CListBoxXI::mouseReleaseEvent(QMouseEvent* event) {
    // Ends any edit with its text kept, then hands the position as the event gives it to whoever
    // shows the menu.
    if (event->button() == Qt::RightButton) {
        endEdit(true);
        emit rightButtonReleased(event->position().toPoint());
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void CListBoxXI::scrollContentsBy(int dx, int dy) {
    // Scrolling would leave the editor over the wrong row, so the edit is ended with its text kept
    // first.
    endEdit(true);
    QListWidget::scrollContentsBy(dx, dy);
}

} // namespace vel
