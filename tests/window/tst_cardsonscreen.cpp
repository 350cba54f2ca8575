#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"
#include "foltextformat.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint ArrivalRow(86, 99);
const QPoint InTheEditor(450, 500);
// The inspector's card: where a click lands on it, and what it covers.
const QPoint InspectorCard(870, 250);
const QRect InspectorCardArea(750, 150, 245, 140);
// The first card on the corkboard: its title, and the card.
const QPoint CorkboardTitle(230, 152);
const QRect CorkboardCardArea(160, 130, 200, 130);
// The synopsis on the inspector's card, under its title.
const QRect InspectorSynopsisArea(746, 178, 250, 136);
// The inspector's snapshots: its button, the list's first row, the preview.
const QPoint SnapshotsButton(840, 785);
const QPoint FirstSnapshotRow(870, 192);
const QRect SnapshotPreviewArea(746, 468, 250, 300);

const QString Title = QStringLiteral("^Folianter - Novel");
const QString ArrivalSynopsis = QStringLiteral("The train comes in.");
const QString NightSynopsis = QStringLiteral("The guard sleeps.");
const QString CodaSynopsis = QStringLiteral("All go home.");
const QString Typed = QStringLiteral("Tide tables");

// The tops of the bands of rows that hold dark (text) pixels.
QList<int> textBands(const QImage &image)
{
    QList<int> tops;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 110;
        if (dark && !inBand)
            tops << y;
        inBand = dark;
    }
    return tops;
}

QString tagged(const char *suffix)
{
    return QString::fromLatin1(QTest::currentDataTag())
               .remove(QLatin1Char('\''))
               .replace(QLatin1String(", "), QLatin1String("-"))
               .replace(QLatin1Char(' '), QLatin1Char('-')) +
           QLatin1String(suffix);
}

} // namespace

// Index cards in the real program, as a writer meets them: a key typed on
// the inspector's card acts on the item it shows and never takes it to
// another item, so that the synopsis written next is the shown item's; and
// Escape in a card's title editor on the corkboard gives the card its title
// back, as Escape does in every other editor.
class tst_CardsOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void keysOnTheInspectorCard_data();
    void keysOnTheInspectorCard();
    void escapeOnACardTitle();
    void synopsisLinesOnTheInspectorCard();
    void snapshotPreviewSetsNotesApart();

private:
    // Draft > Arrival, Night Watch, Coda, each with its synopsis, saved.
    QString makeProject();
    bool start(const QString &path);
    // Saves, quits and waits for the program to end.
    bool saveAndQuit();

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    QPoint m_at;
    int m_projects = 0;
    QList<int> m_ids;
};

void tst_CardsOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_CardsOnScreen::cleanup()
{
    m_program.reset();
}

QString tst_CardsOnScreen::makeProject()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel%1.folia").arg(++m_projects));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return QString();
    const QModelIndex draft = model->draftFolderIndex();
    if (!model->insertRows(1, 2, draft))
        return QString();
    m_ids.clear();
    const QStringList titles{QStringLiteral("Arrival"), QStringLiteral("Night Watch"),
                             QStringLiteral("Coda")};
    const QStringList synopses{ArrivalSynopsis, NightSynopsis, CodaSynopsis};
    for (int row = 0; row < 3; ++row) {
        const QModelIndex item = model->index(row, 0, draft);
        model->setTitle(item, titles.at(row));
        model->setSynopsis(item, synopses.at(row));
        m_ids << model->identity(item);
    }
    if (!model->save(true))
        return QString();
    format.waitForBackgroundWrites();
    return path;
}

bool tst_CardsOnScreen::start(const QString &path)
{
    m_program = std::make_unique<FOLRunningProgram>();
    if (!m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}))
        return false;
    const QRect window = m_program->focusWindow(Title);
    if (window.isEmpty()) {
        qWarning("%s", qPrintable(m_program->failure()));
        return false;
    }
    m_at = window.topLeft();
    return true;
}

bool tst_CardsOnScreen::saveAndQuit()
{
    if (!FOLScreen::key(QStringLiteral("ctrl+s")) || !FOLScreen::key(QStringLiteral("ctrl+q")) ||
        !m_program->waitForEnd()) {
        qWarning("%s", qPrintable(m_program->failure()));
        return false;
    }
    return true;
}

void tst_CardsOnScreen::keysOnTheInspectorCard_data()
{
    QTest::addColumn<QString>("keys");
    // "N" and "c" start the titles of the scene's siblings.
    QTest::newRow("N") << QStringLiteral("N");
    QTest::newRow("c") << QStringLiteral("c");
    QTest::newRow("arrows and End") << QStringLiteral("Down Down End");
}

void tst_CardsOnScreen::keysOnTheInspectorCard()
{
    QFETCH(QString, keys);
    const QString path = makeProject();
    QVERIFY(!path.isEmpty());
    QVERIFY(start(path));

    // Arrival chosen in the binder; its card in the inspector, clicked once.
    QVERIFY(FOLScreen::click(m_at + ArrivalRow));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("QTreeView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(m_at + InspectorCard));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLSingleItemView")), qPrintable(m_program->failure()));
    // The editor takes the keyboard: every event before it was handled.
    QVERIFY(FOLScreen::click(m_at + InTheEditor));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::parkMouse());
    const QRect card = InspectorCardArea.translated(m_at);
    const QImage before = FOLScreen::grabScreen(card);
    FOLScreen::save(before, tagged("-1-before"));

    // The keys, on the card clicked once.
    QVERIFY(FOLScreen::click(m_at + InspectorCard));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLSingleItemView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(keys));
    QVERIFY(FOLScreen::click(m_at + InTheEditor));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::parkMouse());
    const QImage after = FOLScreen::grabScreen(card);
    FOLScreen::save(after, tagged("-2-after-keys"));
    FOLScreen::save(FOLScreen::grabScreen(QRect(m_at, QSize(1000, 800))), tagged("-2-window"));
    QString report;
    QVERIFY2(FOLScreen::matches(after, before, FOLScreen::windowTolerance, FOLScreen::windowMaxShare,
                                tagged("-card"), &report),
             qPrintable(QStringLiteral("the card changed: ") + report));

    // The synopsis written next on the card is Arrival's.
    QVERIFY(FOLScreen::click(m_at + InspectorCard, Qt::LeftButton, 2));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLRuledPlainTextEdit")),
             qPrintable(m_program->failure()));
    QVERIFY(
        FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), Typed}));
    QVERIFY(FOLScreen::click(m_at + InTheEditor));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect(m_at, QSize(1000, 800))), tagged("-3-typed"));
    QVERIFY(saveAndQuit());

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(model->synopsisText(model->indexForIdentity(m_ids.at(0))), Typed);
    QCOMPARE(model->synopsisText(model->indexForIdentity(m_ids.at(1))), NightSynopsis);
    QCOMPARE(model->synopsisText(model->indexForIdentity(m_ids.at(2))), CodaSynopsis);
}

void tst_CardsOnScreen::escapeOnACardTitle()
{
    const QString path = makeProject();
    QVERIFY(!path.isEmpty());
    QVERIFY(start(path));

    // The Draft's cards on the corkboard, the first one chosen.
    QVERIFY(FOLScreen::click(m_at + DraftRow));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("QTreeView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(m_at + CorkboardTitle));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLCorkboardView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::parkMouse());
    const QRect card = CorkboardCardArea.translated(m_at);
    FOLScreen::save(FOLScreen::grabScreen(QRect(m_at, QSize(1000, 800))), QStringLiteral("escape-0-window"));
    const QImage before = FOLScreen::grabScreen(card);
    FOLScreen::save(before, QStringLiteral("escape-1-before"));

    // The first card's title opened, typed into, and left with Escape.
    QVERIFY(FOLScreen::click(m_at + CorkboardTitle, Qt::LeftButton, 2));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("QLineEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("End X X")));
    FOLScreen::save(FOLScreen::grabScreen(card), QStringLiteral("escape-2-typed"));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLCorkboardView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::parkMouse());

    // The card shows its title again, and keeps it through a save.
    QImage after;
    QVERIFY2(m_program->waitForScreen(
                 card,
                 [&](const QImage &shot) {
                     return FOLScreen::compare(shot, before, FOLScreen::windowTolerance).share <
                            FOLScreen::windowMaxShare;
                 },
                 QStringLiteral("the card as it was"), &after),
             qPrintable(m_program->failure()));
    FOLScreen::save(after, QStringLiteral("escape-3-after"));
    QVERIFY(saveAndQuit());

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(model->title(model->indexForIdentity(m_ids.at(0))), QStringLiteral("Arrival"));
}

void tst_CardsOnScreen::synopsisLinesOnTheInspectorCard()
{
    const QString path = makeProject();
    QVERIFY(!path.isEmpty());
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        model->setSynopsis(model->indexForIdentity(m_ids.at(0)),
                           QStringLiteral("Syn line one.\nSyn line two."));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    QVERIFY(start(path));
    QVERIFY(FOLScreen::click(m_at + ArrivalRow));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("QTreeView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::parkMouse());

    // Two lines of words on the card, as written.
    QImage shot;
    QVERIFY2(m_program->waitForScreen(
                 InspectorSynopsisArea.translated(m_at),
                 [](const QImage &image) { return textBands(image).size() == 2; },
                 QStringLiteral("the synopsis in two lines"), &shot),
             qPrintable(m_program->failure()));
    FOLScreen::save(shot, QStringLiteral("synopsis-lines"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

void tst_CardsOnScreen::snapshotPreviewSetsNotesApart()
{
    const QString path = makeProject();
    QVERIFY(!path.isEmpty());
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex arrival = model->indexForIdentity(m_ids.at(0));
        FOLTextDocument *text = model->textDocument(arrival);
        QVERIFY(text);
        QTextCursor cursor(text);
        QTextCharFormat footnote;
        footnote.setProperty(FootnoteProperty, true);
        cursor.insertText(QStringLiteral("The wall"));
        cursor.insertText(QStringLiteral("Ibid."), footnote);
        cursor.insertText(QStringLiteral(" stood."), QTextCharFormat());
        model->releaseDocument(text);
        QVERIFY(
            model->addSnapshot(arrival, FOLSnapshotInfo(QStringLiteral("Noted"),
                                                        QDateTime(QDate(2024, 1, 2), QTime(9, 0), Qt::UTC))));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    QVERIFY(start(path));
    QVERIFY(FOLScreen::click(m_at + ArrivalRow));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("QTreeView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(m_at + SnapshotsButton));
    QVERIFY(FOLScreen::click(m_at + FirstSnapshotRow));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLSnapshotTable")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::parkMouse());
    FOLScreen::save(FOLScreen::grabScreen(QRect(m_at, QSize(1000, 800))), QStringLiteral("snapshot-window"));

    // The sentence, then the note under its number a line further down.
    QImage shot;
    QVERIFY2(m_program->waitForScreen(
                 SnapshotPreviewArea.translated(m_at),
                 [](const QImage &image) { return textBands(image).size() == 2; },
                 QStringLiteral("the text and its note apart"), &shot),
             qPrintable(m_program->failure()));
    FOLScreen::save(shot, QStringLiteral("snapshot-preview"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

QTEST_MAIN(tst_CardsOnScreen)
#include "tst_cardsonscreen.moc"
