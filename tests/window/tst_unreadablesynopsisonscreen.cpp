#include "earlierprojects.h"
#include "foldocumentrecords.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint EmptyBinder(60, 560);
const QPoint OutlinerButton(573, 45);
const QPoint SceneRow(86, 99);
// The scene's synopsis in each of its editors: where a double click opens
// it, and the part of the screen the open editor covers.
struct Place
{
    QPoint open;
    QRect area;
};
const Place InspectorCard{{870, 250}, {750, 178, 245, 110}};
const Place CorkboardCard{{260, 215}, {172, 180, 180, 66}};
const Place OutlinerCell{{420, 163}, {340, 156, 190, 190}};

enum Editor { Inspector, Corkboard, Outliner };

const QString Typed = QStringLiteral("Tide tables");

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// How many pixels are the mid grey of a field's placeholder text.
int greyPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int low = qMin(c.red(), qMin(c.green(), c.blue()));
            const int high = qMax(c.red(), qMax(c.green(), c.blue()));
            if (low >= 100 && high <= 200 && high - low < 16)
                ++count;
        }
    }
    return count;
}

// How many pixels hold the background of the mark over a document read in
// part (the palette's tool tip base).
int markPixels(const QImage &image)
{
    return FOLScreen::countNear(image, QPalette().color(QPalette::ToolTipBase), 4);
}

} // namespace

// A scene whose synopsis file this user may not read, in the real program:
// in each editor of a synopsis (the inspector's card, the card on the
// corkboard, the outliner's cell) it opens read-only, says why in its
// place, and shows nothing of what is typed into it; nothing reaches its
// file, which stays as it was. Where the file can be read, the same editor
// takes the typing and the save keeps it. The scene beside it keeps its
// own synopsis either way.
class tst_UnreadableSynopsisOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void typingIntoASynopsis_data();
    void typingIntoASynopsis();
    void aCardSaysWhyBeforeItsSceneIsRead_data();
    void aCardSaysWhyBeforeItsSceneIsRead();
    void aSynopsisReadInPartKeepsItsMark_data();
    void aSynopsisReadInPartKeepsItsMark();

private:
    // Draft > "Crossing", "Harbour", each with its synopsis, saved at path;
    // their IDs.
    static bool makeProject(const QString &path, int *crossing, int *harbour);
    // Opens the context menu of the field that has the keyboard and closes
    // it again: once it showed, the program has handled every key before it.
    // The field's area of the screen, as it was while the menu showed.
    QImage shotAfterKeys(const QRect &area, const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    QString m_locked;
    int m_projects = 0;
};

void tst_UnreadableSynopsisOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_UnreadableSynopsisOnScreen::cleanup()
{
    m_program.reset();
    if (!m_locked.isEmpty())
        ::chmod(QFile::encodeName(m_locked).constData(), 0644);
    m_locked.clear();
}

QImage tst_UnreadableSynopsisOnScreen::shotAfterKeys(const QRect &area, const QString &name)
{
    if (!FOLScreen::key(QStringLiteral("Menu")) || !m_program->waitForPopups(1)) {
        qWarning("%s", qPrintable(m_program->failure()));
        return QImage();
    }
    const QImage shot = FOLScreen::grabScreen(area);
    FOLScreen::save(shot, name);
    if (!FOLScreen::key(QStringLiteral("Escape")) || !m_program->waitForPopups(0)) {
        qWarning("%s", qPrintable(m_program->failure()));
        return QImage();
    }
    return shot;
}

const QString CrossingSynopsis = QStringLiteral("The ferry leaves at dawn.");
const QString HarbourSynopsis = QStringLiteral("Gulls over the water.");

bool tst_UnreadableSynopsisOnScreen::makeProject(const QString &path, int *crossing, int *harbour)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return false;
    const QModelIndex draft = model->draftFolderIndex();
    if (!model->insertRows(1, 1, draft))
        return false;
    const QModelIndex first = model->index(0, 0, draft);
    const QModelIndex second = model->index(1, 0, draft);
    model->setTitle(first, QStringLiteral("Crossing"));
    model->setTitle(second, QStringLiteral("Harbour"));
    model->setSynopsis(first, CrossingSynopsis);
    model->setSynopsis(second, HarbourSynopsis);
    *crossing = model->identity(first);
    *harbour = model->identity(second);
    const bool saved = model->save(true);
    format.waitForBackgroundWrites();
    return saved;
}

void tst_UnreadableSynopsisOnScreen::typingIntoASynopsis_data()
{
    QTest::addColumn<int>("editor");
    QTest::addColumn<bool>("unreadable");

    for (const auto &[editor, name] :
         {std::pair{Inspector, "inspector's card"}, std::pair{Corkboard, "corkboard's card"},
          std::pair{Outliner, "outliner's cell"}}) {
        QTest::addRow("%s, unreadable", name) << int(editor) << true;
        QTest::addRow("%s, readable", name) << int(editor) << false;
    }
}

void tst_UnreadableSynopsisOnScreen::typingIntoASynopsis()
{
    QFETCH(int, editor);
    QFETCH(bool, unreadable);

    // Draft > "Crossing" (its synopsis file unreadable), "Harbour".
    const QString path = m_dir.filePath(QStringLiteral("Novel%1.folia").arg(++m_projects));
    int crossing = -1;
    int harbour = -1;
    QVERIFY(makeProject(path, &crossing, &harbour));
    const QString docs = docsPathOf(path).path() + QLatin1Char('/');
    const QString locked = docs + documentFileName(crossing, FOLTextDocument::Synopsis);
    QCOMPARE(fileBytes(locked), CrossingSynopsis.toUtf8());
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(locked).constData(), &before), 0);
    if (unreadable) {
        m_locked = locked;
        QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0), 0);
        // Without the rights to read any file (tests/run-isolated.sh), as a writer is.
        QVERIFY(!QFile(locked).open(QIODevice::ReadOnly));
    }

    const Place &place = editor == Inspector   ? InspectorCard
                         : editor == Corkboard ? CorkboardCard
                                               : OutlinerCell;
    const QString editorClass =
        editor == Outliner ? QStringLiteral("QPlainTextEdit") : QStringLiteral("FOLRuledPlainTextEdit");
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .remove(QLatin1Char('\''))
                            .replace(QLatin1String(", "), QLatin1String("-"))
                            .replace(QLatin1Char(' '), QLatin1Char('-'));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QString title = QStringLiteral("^Folianter - Novel");
    QRect window = m_program->focusWindow(title);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();

    // The scene chosen in the binder: its documents are read, and of the
    // unreadable synopsis the writer is told at once.
    QVERIFY(FOLScreen::click(at + SceneRow));
    if (unreadable) {
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Could Not Be Read$")).isEmpty(),
                 qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Could Not Be Read$")),
                 qPrintable(m_program->failure()));
        QVERIFY2(!m_program->focusWindow(title).isEmpty(), qPrintable(m_program->failure()));
    }
    // The Draft on the corkboard, or in the outliner.
    if (editor != Inspector) {
        QVERIFY(FOLScreen::click(at + DraftRow));
        if (editor == Outliner)
            QVERIFY(FOLScreen::click(at + OutlinerButton));
        QVERIFY2(m_program->waitForFocus(QStringLiteral("QTreeView")), qPrintable(m_program->failure()));
    }

    // The synopsis opened: the unreadable one says why in its place.
    const QRect area = place.area.translated(at);
    QVERIFY(FOLScreen::click(at + place.open, Qt::LeftButton, 2));
    QVERIFY2(m_program->waitForFocus(editorClass), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::parkMouse());
    const QImage opened = shotAfterKeys(area, tag + QStringLiteral("-1-opened"));
    QVERIFY(!opened.isNull());
    FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-1-window"));
    if (unreadable)
        QVERIFY2(greyPixels(opened) > 300, "the field does not say why it cannot be edited");

    // Typed into: the unreadable one shows nothing of it, the readable one
    // shows it.
    QVERIFY(
        FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), Typed}));
    const QImage typed = shotAfterKeys(area, tag + QStringLiteral("-2-typed"));
    QVERIFY(!typed.isNull());
    FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-2-window"));
    if (unreadable) {
        QString report;
        QVERIFY2(FOLScreen::matches(typed, opened, FOLScreen::windowTolerance, FOLScreen::windowMaxShare,
                                    tag + QStringLiteral("-typed"), &report),
                 qPrintable(QStringLiteral("what was typed shows: ") + report));
    } else {
        QVERIFY2(FOLScreen::compare(typed, opened, FOLScreen::windowTolerance).share > 0.01,
                 "what was typed does not show");
    }

    // The field left, the project saved, the program ended.
    QVERIFY(FOLScreen::click(at + EmptyBinder));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("QTreeView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    if (!unreadable) {
        QVERIFY2(m_program->waitUntil([&] { return fileBytes(locked) == Typed.toUtf8(); },
                                      QStringLiteral("the typed synopsis saved")),
                 qPrintable(m_program->failure()));
    }
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // The unreadable file is the same file, with the same rights and bytes,
    // and nothing was kept beside it.
    if (unreadable) {
        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(locked).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode & 07777, mode_t(0));
        QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0644), 0);
    }
    QVERIFY(!QFileInfo::exists(locked + QStringLiteral(".damaged")));
    QCOMPARE(fileBytes(locked), (unreadable ? CrossingSynopsis : Typed).toUtf8());

    // Read back: the synopsis that could be read holds what was typed, the
    // other one what it held; the scene beside it is as it was.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(model->synopsisText(model->indexForIdentity(crossing)), unreadable ? CrossingSynopsis : Typed);
    QCOMPARE(model->synopsisText(model->indexForIdentity(harbour)), HarbourSynopsis);
}

void tst_UnreadableSynopsisOnScreen::aCardSaysWhyBeforeItsSceneIsRead_data()
{
    QTest::addColumn<QString>("damage");

    QTest::newRow("unreadable") << "unreadable";
    QTest::newRow("a picture") << "a picture";
}

// The Draft shown on the corkboard before its scenes were ever chosen: a
// synopsis whose file cannot be read, or holds a picture, says why on its
// card, in the grey of a note, and the writer is told; never a blank card,
// nor the picture's bytes as if they were words. (The outliner's cell,
// which shows the same text, is read before any view in
// tst_unreadabledocument.)
void tst_UnreadableSynopsisOnScreen::aCardSaysWhyBeforeItsSceneIsRead()
{
    QFETCH(QString, damage);

    const QString path = m_dir.filePath(QStringLiteral("Novel%1.folia").arg(++m_projects));
    int crossing = -1;
    int harbour = -1;
    QVERIFY(makeProject(path, &crossing, &harbour));
    const QString damaged = docsPathOf(path).filePath(documentFileName(crossing, FOLTextDocument::Synopsis));
    QByteArray bytes;
    if (damage == QLatin1String("unreadable")) {
        m_locked = damaged;
        QCOMPARE(::chmod(QFile::encodeName(damaged).constData(), 0), 0);
        QVERIFY(!QFile(damaged).open(QIODevice::ReadOnly));
    } else {
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(damaged, "PNG"));
        bytes = fileBytes(damaged);
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QString title = QStringLiteral("^Folianter - Novel");
    const QRect window = m_program->focusWindow(title);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .remove(QLatin1Char('\''))
                            .replace(QLatin1String(", "), QLatin1String("-"))
                            .replace(QLatin1Char(' '), QLatin1Char('-'));

    // The Draft chosen, never the scene: the card is the first to read it.
    QVERIFY(FOLScreen::click(at + DraftRow));
    const QString notice = QStringLiteral("^Document Could Not Be Read$");
    QVERIFY2(!m_program->focusWindow(notice).isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(), tag + QStringLiteral("-1-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(notice), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(title).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::parkMouse());
    const QImage card = FOLScreen::grabScreen(CorkboardCard.area.translated(at));
    FOLScreen::save(card, tag + QStringLiteral("-2-card"));
    FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-2-window"));
    QVERIFY2(greyPixels(card) > 300, "the card does not say why its synopsis is not there");

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    // The damaged file stays as it was.
    if (damage != QLatin1String("unreadable"))
        QCOMPARE(fileBytes(damaged), bytes);
    QVERIFY(!QFileInfo::exists(damaged + QStringLiteral(".damaged")));
}

void tst_UnreadableSynopsisOnScreen::aSynopsisReadInPartKeepsItsMark_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("crashed"); // the last save ended before it recorded what it wrote

    for (const bool crashed : {false, true}) {
        const char *after = crashed ? ", after a save that ended before its records" : "";
        QTest::addRow("main program%s", after)
            << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << crashed;
        QTest::addRow("earlier build%s", after)
            << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << crashed;
    }
}

// A synopsis cut short between two letters (every byte left is good text;
// only the project's records tell that it held more), read first by its
// card: the writer is told once, and then, for as long as it shows, its
// card carries the mark in grey on its last line and the inspector the
// mark over its card, naming the copy kept; so again after a quit and a
// new start, whose first view of it is the inspector's. The file stays as
// it was found. The same in both programs, whose records of the files differ.
void tst_UnreadableSynopsisOnScreen::aSynopsisReadInPartKeepsItsMark()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(bool, crashed);
    const bool earlier = program == QLatin1String("earlier build");
    const QString prefix = (earlier ? QStringLiteral("earlier-cut-") : QStringLiteral("cut-")) +
                           (crashed ? QStringLiteral("crashed-") : QString());

    const QString path = m_dir.filePath(QStringLiteral("Novel%1.folia").arg(++m_projects));
    int crossing = -1;
    int harbour = -1;
    // Written the way the program writes its projects.
    useEarlierProjects(earlier);
    const bool made = makeProject(path, &crossing, &harbour);
    useEarlierProjects(false);
    QVERIFY(made);
    const QString cut = docsPathOf(path).filePath(documentFileName(crossing, FOLTextDocument::Synopsis));
    if (crashed) {
        // The records as a save leaves them while it writes the synopsis
        // anew, and the file as it wrote it: the program ended there, before
        // it recorded the bytes it wrote.
        const QByteArray written = (CrossingSynopsis + QStringLiteral(" In fog.")).toUtf8();
        FOLDocumentRecords::setKeepsFileList(earlier);
        QString reason;
        const bool noted = FOLDocumentRecords::noteWrites(
            path,
            QHash<QString, QString>{{QFileInfo(cut).fileName(), FOLDocumentRecords::checksumOf(written)}},
            nullptr, &reason);
        FOLDocumentRecords::setKeepsFileList(false);
        QVERIFY2(noted, qPrintable(reason));
        QFile file(cut);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(written), qint64(written.size()));
    }
    const QByteArray bytes =
        CrossingSynopsis.left(CrossingSynopsis.indexOf(QLatin1String("leaves")) + 3).toUtf8();
    {
        QFile file(cut);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    const QString notice = QStringLiteral("^Document Read in Part$");
    const QString title = QStringLiteral("^Folianter - Novel");
    // The card's last line, which holds no grey without the mark (the
    // words' edges are grey, and there are none there).
    // The earlier build's cards are taller.
    const QRect cardMark = earlier ? QRect(166, 281, 185, 14) : QRect(166, 238, 185, 18);
    const int cardMarked = 200;
    // The inspector's mark, under the header of its synopsis card, where
    // the card's title stands without it.
    const QRect paneMark(750, 132, 240, 40);
    const int paneMarked = 240 * 40 / 2;

    for (int start = 1; start <= 2; ++start) {
        const QString at = QStringLiteral("start %1: ").arg(start);
        m_program = std::make_unique<FOLRunningProgram>();
        QVERIFY(m_program->launch(executable, {path}));
        QRect window = m_program->focusWindow(title);
        QVERIFY2(!window.isEmpty(), qPrintable(at + m_program->failure()));
        const QPoint topLeft = window.topLeft();
        const auto told = [&] {
            if (m_program->focusWindow(notice).isEmpty())
                return false;
            FOLScreen::save(FOLScreen::grabScreen(), prefix + QStringLiteral("%1-told").arg(start));
            return FOLScreen::key(QStringLiteral("Return")) && m_program->waitForNoWindow(notice) &&
                   !m_program->focusWindow(title).isEmpty();
        };
        const auto cardShown = [&] {
            QVERIFY(FOLScreen::click(topLeft + DraftRow));
            if (start == 1)
                QVERIFY2(told(), qPrintable(at + m_program->failure()));
            QVERIFY(FOLScreen::parkMouse());
            QImage card;
            QVERIFY2(m_program->waitForScreen(
                         cardMark.translated(topLeft),
                         [&](const QImage &image) { return greyPixels(image) > cardMarked; },
                         QStringLiteral("the mark on the card"), &card),
                     qPrintable(at + m_program->failure()));
            FOLScreen::save(card, prefix + QStringLiteral("%1-card-mark").arg(start));
            FOLScreen::save(FOLScreen::grabScreen(window),
                            prefix + QStringLiteral("%1-card-window").arg(start));
        };
        const auto paneShown = [&] {
            // Started again, the project opens on the scene it closed on,
            // and the notice comes with it at once.
            if (start == 2)
                QVERIFY2(told(), qPrintable(at + m_program->failure()));
            QVERIFY(FOLScreen::click(topLeft + SceneRow));
            QVERIFY(FOLScreen::parkMouse());
            QImage shot;
            QVERIFY2(m_program->waitForScreen(
                         paneMark.translated(topLeft),
                         [&](const QImage &image) { return markPixels(image) >= paneMarked; },
                         QStringLiteral("the mark over the inspector's card"), &shot),
                     qPrintable(at + m_program->failure()));
            FOLScreen::save(shot, prefix + QStringLiteral("%1-inspector-mark").arg(start));
            FOLScreen::save(FOLScreen::grabScreen(window),
                            prefix + QStringLiteral("%1-inspector-window").arg(start));
        };
        // First started, the card reads it first; started again, the
        // inspector and the editor of the scene the project closed on.
        if (start == 1) {
            cardShown();
            if (QTest::currentTestFailed())
                return;
            paneShown();
        } else {
            paneShown();
            if (QTest::currentTestFailed())
                return;
            cardShown();
        }
        if (QTest::currentTestFailed())
            return;
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
        QVERIFY2(m_program->waitForEnd(), qPrintable(at + m_program->failure()));
        m_program.reset();
        // Shown, never edited: the file as it was found, and a copy of it kept.
        QCOMPARE(fileBytes(cut), bytes);
        QCOMPARE(fileBytes(cut + QStringLiteral(".damaged")), bytes);
    }
}

QTEST_MAIN(tst_UnreadableSynopsisOnScreen)
#include "tst_unreadablesynopsisonscreen.moc"
