// The simulated mouse's panel: its state text is drawn as a selectable label draws it, and the
// first drag over it selects, though the label's text control is only made at that press; every
// text of it is drawn in the face it is given, the skin's own.
#include "core/device/simulated_mouse.h"
#include "ui/simulated_mouse_panel.h"
#include "ui/skin_fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QtTest>

using namespace vel;

class SimulatedMousePanelTest : public QObject {
    Q_OBJECT
private slots:
    void stateTextSelectableFromTheFirstDrag();
    void everyTextInTheSkinsFaceAtTheApplicationsSize();
};

void SimulatedMousePanelTest::stateTextSelectableFromTheFirstDrag() {
    SimulatedMouse mouse;
    SimulatedMousePanel panel(mouse, {1, 2, 3});
    panel.show();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    auto* state = panel.findChild<QLabel*>(QStringLiteral("simulatedState"));
    QVERIFY(state != nullptr);
    QCOMPARE(state->text(), panel.stateText());

    // The label as it would be with its text control made at once.
    QLabel selectable;
    selectable.setFont(state->font());
    selectable.setTextInteractionFlags(Qt::TextSelectableByMouse);
    selectable.setText(state->text());
    selectable.resize(state->size());
    QCOMPARE(state->grab().toImage().convertToFormat(QImage::Format_RGB32),
             selectable.grab().toImage().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(state->cursor().shape(), selectable.cursor().shape());

    const int firstLine = state->fontMetrics().height() / 2;
    QTest::mousePress(state, Qt::LeftButton, {}, QPoint(1, firstLine));
    QTest::mouseMove(state, QPoint(state->width() - 1, firstLine));
    QTest::mouseRelease(state, Qt::LeftButton, {}, QPoint(state->width() - 1, firstLine));
    QVERIFY(state->hasSelectedText());
    QVERIFY(state->hasFocus());
    QCOMPARE(state->focusPolicy(), selectable.focusPolicy());
    QVERIFY(state->text().startsWith(state->selectedText()));
    QCOMPARE(state->textInteractionFlags(), Qt::TextInteractionFlags(Qt::TextSelectableByMouse));
}

void SimulatedMousePanelTest::everyTextInTheSkinsFaceAtTheApplicationsSize() {
    installFontSubstitutes();
    SkinFonts fonts;
    fonts.useInstalledFamilies();
    const QString face = fonts.smallFont.family();
    SimulatedMouse mouse;
    SimulatedMousePanel panel(mouse, {1, 2}, face);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    QList<QWidget*> texts;
    for (auto* label : panel.findChildren<QLabel*>()) {
        texts << label;
    }
    for (auto* button : panel.findChildren<QAbstractButton*>()) {
        texts << button;
    }
    QCOMPARE(texts.size(), 1 + 2 + 2 * 2 + 1);
    for (QWidget* text : texts) {
        const QFont font = text->font();
        QCOMPARE(QFontInfo(font).family(), QFontInfo(fonts.smallFont).family());
        QCOMPARE(font.pointSizeF(), QApplication::font().pointSizeF());
        QVERIFY(font.styleStrategy() & QFont::NoFontMerging);
    }
}

QTEST_MAIN(SimulatedMousePanelTest)
#include "simulated_mouse_panel_test.moc"
