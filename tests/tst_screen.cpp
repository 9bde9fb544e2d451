// What the simulated screen shows of its own over a page: the page's
// dialogs laid out whole, and downloads and the page's menu that lead
// somewhere.
#include "TestMain.h"
#include "browser/ScreenDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTimer>

class TestScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogShowsItsWholeText_data();
    void dialogShowsItsWholeText();
};

void TestScreen::dialogShowsItsWholeText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("input");
    QTest::addColumn<bool>("second"); // a dialog after one the page has shown: it offers silence
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("alert") << "Saved." << false << false << false << false;
    QTest::newRow("confirm, second") << "Leave the game?" << true << false << true << false;
    QTest::newRow("prompt") << "Your name?" << true << true << false << false;
    QTest::newRow("prompt, second") << "Your name?" << true << true << true << false;
    QTest::newRow("three lines, second prompt") << "One\nTwo\nThree" << true << true << true << false;
    QTest::newRow("long, second prompt") << QString(40, QLatin1Char('\n')) + "end" << true << true << true << true;
}

void TestScreen::dialogShowsItsWholeText()
{
    QFETCH(QString, message);
    QFETCH(bool, cancel);
    QFETCH(bool, input);
    QFETCH(bool, second);
    QFETCH(bool, scrolls);
    QWidget screen; // the simulated screen's size
    screen.resize(484, 200);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    ScreenDialog::Request request{.title = "Page at 127.0.0.1", .message = message, .cancel = cancel, .input = input,
                                  .value = "Bob", .offerSilence = second};
    auto *dialog = new ScreenDialog(&screen, request);
    QTimer::singleShot(0, dialog, [&] {
        const auto answered = qScopeGuard([&] { dialog->dismiss(); });
        auto *panel = dialog->findChild<QFrame *>(QStringLiteral("panel"));
        QVERIFY(panel);
        QVERIFY2(dialog->rect().contains(panel->geometry()), qPrintable(QDebug::toString(panel->geometry())));
        // Every part of the panel lies inside it, and all but the message get
        // the height they ask for; the message scrolls only when the screen is too short.
        auto *scroll = panel->findChild<QScrollArea *>();
        for (QWidget *part : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(panel->rect().contains(part->geometry()), part->metaObject()->className());
            if (part != scroll)
                QVERIFY2(part->height() >= part->sizeHint().height(), part->metaObject()->className());
        }
        auto *text = qobject_cast<QLabel *>(scroll->widget());
        QCOMPARE(text->text(), message);
        QCOMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
        if (!scrolls)
            QVERIFY2(scroll->viewport()->height() >= text->heightForWidth(scroll->viewport()->width()),
                     qPrintable(QStringLiteral("%1 of %2").arg(scroll->viewport()->height())
                                    .arg(text->heightForWidth(scroll->viewport()->width()))));
        QCOMPARE(panel->findChild<QLineEdit *>() != nullptr, input);
        QCOMPARE(dialog->silenceOffer() != nullptr, second);
        QCOMPARE(panel->findChildren<QPushButton *>().size(), cancel ? 2 : 1);
    });
    QCOMPARE(dialog->exec(), ScreenDialog::Answer::Dismissed);
    delete dialog;
}

CORVANE_TEST_MAIN(TestScreen)
#include "tst_screen.moc"
