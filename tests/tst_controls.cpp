// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Controls that measure their content when it is first needed, not when made:
// labels sized to their text, inputs taking their font, pictures' own sizes.
#include "TestMain.h"
#include "platform/Controls.h"
#include "platform/Edit.h"
#include "platform/Form.h"
#include "platform/Picture.h"

#include <QDir>
#include <QFontMetrics>
#include <QSvgRenderer>
#include <QTemporaryDir>

// Controls that put off measuring or font setting must give the right answer to whichever request
// comes first. Each test builds a control from a description, puts one first request to it and
// compares the result with values worked out apart from the control, by QFontMetrics or
// QSvgRenderer. Qt Test runs a test once for each row of the function with the same name and
// "_data" added. Reading a size or font is itself a use, so the request under test has to come
// before the checks.
class TestControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labelMeasuredAtFirstUse_data();
    void labelMeasuredAtFirstUse();
    void labelFollowsCaptionBeforeFirstUse();
    void editTakesItsFontBeforeItIsSeenOrSized_data();
    void editTakesItsFontBeforeItIsSeenOrSized();
    void pictureSizeAsTheRendererReadsIt_data();
    void pictureSizeAsTheRendererReadsIt();
};

namespace {
// Unlike the white form in the paint case, so one pixel tells whether the label covers a point.
const QColor Background(200, 30, 40);

ControlDescription labelDescription(bool wordWrap, std::function<void()> onClick = {})
{
    // Placed 1 pixel high and 0 wide: only the measured size can show the text.
    return {.name = QStringLiteral("Label1"), .left = 10, .top = 10, .width = wordWrap ? 60 : 0, .height = 1,
            .caption = QStringLiteral("Corvane is a trademark of the Corvane team."),
            .font = {.family = QStringLiteral("Verdana"), .pixelSize = 11},
            .background = Background, .autoSize = true, .wordWrap = wordWrap, .onClick = std::move(onClick)};
}

// Works out the size from the description without asking the label. A wrapped label keeps its
// designed width of 60 and grows in height alone; a one-line label takes both measures from its
// text.
QRect expectedBounds(const ControlDescription &d)
{
    const QFontMetrics metrics(fontFrom(d.font));
    // The height of 1 << 20 leaves the text room for all its lines, so the width alone decides
    // where it breaks.
    if (d.wordWrap)
        return {d.left, d.top, d.width,
                metrics.boundingRect(QRect(0, 0, d.width, 1 << 20), int(d.alignment) | Qt::TextWordWrap, d.caption).height()};
    return {d.left, d.top, metrics.horizontalAdvance(d.caption), metrics.height()};
}
} // namespace

void TestControls::labelMeasuredAtFirstUse_data()
{
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QString>("firstUse");
    // Two layouts by three first uses give six rows, named like "wrapped, click".
    for (const bool wrap : {false, true})
        for (const char *use : {"paint", "click", "bounds"})
            QTest::addRow("%s, %s", wrap ? "wrapped" : "one line", use) << wrap << QString::fromLatin1(use);
}

void TestControls::labelMeasuredAtFirstUse()
{
    QFETCH(bool, wordWrap);
    QFETCH(QString, firstUse);
    TForm form;
    form.applyDescription({.clientSize = {300, 200}, .color = Qt::white});
    int clicks = 0;
    const ControlDescription d = labelDescription(wordWrap, [&clicks] { ++clicks; });
    auto *label = new TLabel(&form, d);
    const QRect expected = expectedBounds(d);
    // Without this, a measurement no larger than the designed size would leave no place to tell
    // the two apart.
    QVERIFY(expected.height() > 1 && expected.width() > 1);
    // Inside the measured place, outside the designed one.
    const QPoint inside = expected.bottomRight() - QPoint(1, 1);

    if (firstUse == QLatin1String("paint")) {
        // Drawing the surface is the first use here, so the label has to be measured before its
        // background is filled.
        const QImage surface = form.surface();
        QCOMPARE(QColor(surface.pixel(inside)), Background);
        // QRect's bottomRight() is the last pixel inside, so two further right and down lies
        // outside the label.
        QCOMPARE(QColor(surface.pixel(expected.bottomRight() + QPoint(2, 2))), QColor(Qt::white));
    } else if (firstUse == QLatin1String("click")) {
        // Not shown: nothing has painted it yet.
        QTest::mouseClick(&form, Qt::LeftButton, {}, inside);
        // The click lands below the designed single row of pixels, so it counts only if hit
        // testing uses the measured size.
        QCOMPARE(clicks, 1);
    }
    // For the "bounds" row neither branch ran, and this read is the first use. For the others it
    // shows that the earlier use left the same size behind.
    QCOMPARE(label->BoundsRect(), expected);
}

void TestControls::labelFollowsCaptionBeforeFirstUse()
{
    TForm form;
    form.applyDescription({.clientSize = {300, 200}});
    ControlDescription d = labelDescription(false);
    auto *label = new TLabel(&form, d);
    d.caption = QStringLiteral("12:00");
    // The description and the label get the same new text, so a width kept from the long caption
    // would fail the comparison.
    label->setCaption(d.caption);
    QCOMPARE(label->BoundsRect(), expectedBounds(d));
}

void TestControls::editTakesItsFontBeforeItIsSeenOrSized_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("sized while hidden") << false;
}

void TestControls::editTakesItsFontBeforeItIsSeenOrSized()
{
    QFETCH(bool, shown);
    TForm form;
    form.applyDescription({.clientSize = {300, 100}});
    const FontDescription font{.family = QStringLiteral("Times New Roman"), .pixelSize = 16, .bold = true};
    auto *edit = new TEdit(&form, {.name = QStringLiteral("Edit1"), .bounds = {10, 10, 200, 21}, .font = font});
    QSize hint;
    if (shown) {
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    } else {
        // Taken before font() is read, so that asking for the size has to bring in the font by
        // itself.
        hint = edit->sizeHint();
    }
    QCOMPARE(edit->font().pixelSize(), 16);
    QVERIFY(edit->font().bold());
    QCOMPARE(edit->font().family(), font.family);
    if (!shown)
        QVERIFY(hint.height() >= QFontMetrics(fontFrom(font)).height());
}

void TestControls::pictureSizeAsTheRendererReadsIt_data()
{
    QTest::addColumn<QString>("path");
    // Every picture of the program, then roots the quick reading leaves to the renderer.
    const QStringList assets = QDir(QStringLiteral(":/assets")).entryList({QStringLiteral("*.svg")});
    // A missing resource directory gives an empty list, which would otherwise drop these rows
    // without a failure.
    QVERIFY(assets.size() > 10);
    for (const QString &name : assets)
        QTest::newRow(qPrintable(name)) << QStringLiteral(":/assets/") + name;
    // Static because the rows run after this function has returned, and the directory is deleted
    // with its object.
    static QTemporaryDir dir;
    const std::pair<const char *, const char *> roots[] = {
        {"pixels", R"(width="47px" height="59px" viewBox="0 0 47 59")"},
        {"fractional", R"(width="46.6" height="59.4" viewBox="0 0 47 59")"},
        {"millimetres", R"(width="20mm" height="10mm")"},
        {"percent", R"(width="100%" height="100%" viewBox="0 0 30 40")"},
        {"view box only", R"(viewBox="5 5 33 44")"},
        {"width only", R"(width="33" viewBox="0 0 66 44")"},
    };
    for (const auto &[name, attributes] : roots) {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".svg"));
        // Closed at the end of each pass, so the contents are on disk before a test reads them.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<?xml version=\"1.0\"?>\n<!-- a comment first -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" ")
                   + attributes + "><rect width=\"10\" height=\"10\"/></svg>\n");
        QTest::newRow(name) << path;
    }
}

void TestControls::pictureSizeAsTheRendererReadsIt()
{
    QFETCH(QString, path);
    // The renderer is the measure, so no sizes are written down: 46.6 by 59.4 has to come out as
    // the renderer has it.
    QCOMPARE(pictureSize(path), QSvgRenderer(path).defaultSize());
}

CORVANE_TEST_MAIN(TestControls)
#include "tst_controls.moc"
