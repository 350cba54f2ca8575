/*
 * Checks that misspellings are reported at exact positions in the caller's text, that suggestions
 * keep the apostrophe style of the word asked about, and that learnt and ignored words end up in
 * different stores. Learnt words and stored replacements go to Aspell's files in the home folder
 * and reach checkers elsewhere, while ignored words go to the settings of one project. The
 * spelling service is installed once for the run, and the application options are reset before
 * each test function or data row. The home folder is not reset in between, so a word learnt in one
 * test stays known in those after it.
 */
#include "folapplicationoptions.h"
#include "folapplicationstate.h"
#include "foleditorspellingservice.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folspellchecker.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

namespace {

// A misspelt word as the checker reports it: where it starts in the text and
// what it reads.
using Found = QPair<int, QString>;

// Flattens the references into position and text, so that QCOMPARE can compare them by value with
// the expected list. The text behind the references must still exist here.
QList<Found> found(const QList<QStringRef> &ranges)
{
    QList<Found> words;
    for (const QStringRef &range : ranges)
        words.append({range.position(), range.toString()});
    return words;
}

// The same word wherever it occurs in the text, in order.
QList<Found> at(const QString &text, const QStringList &words)
{
    QList<Found> list;
    int from = 0;
    // The search resumes behind the previous hit, so a repeated word gets its own position:
    // "wrongg and wrongg" gives 0 and 11. The words must therefore be listed in text order. A word
    // that is not found gets position -1, which no reported range can match.
    for (const QString &word : words) {
        const int position = text.indexOf(word, from);
        list.append({position, word});
        from = position + word.size();
    }
    return list;
}

QString personalListText()
{
    // A missing file reads as an empty string, just as an empty list does, so a test that a word
    // is absent also passes when nothing has been learnt yet.
    QFile file(QDir::home().filePath(QStringLiteral(".aspell.en.pws")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A project as opening one sets it up: a model with its settings store and,
// through the editor's spelling service, its spell checker.
struct Project
{
    // The model has no parent and dies with this struct. It owns the checker, so a pointer from
    // checker() is valid only while the Project lives.
    explicit Project(const QString &path) : model(path, nullptr) { model.setUpProject(); }
    FOLSpellChecker *checker() const { return model.spellChecker(); }
    FOLProjectModel model;
};

} // namespace

// Lets the list travel through a QVariant, which addColumn and QFETCH need. The alias also keeps
// the comma of QPair<int, QString> out of the macro argument.
Q_DECLARE_METATYPE(QList<Found>)

// The spell checker over GNU Aspell with the English dictionary, in a
// temporary home folder where Aspell keeps the personal word lists.
class tst_SpellChecker : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots in the order declared here. initTestCase and cleanupTestCase
    // frame the whole run, init precedes each test, and a slot ending in _data supplies the rows
    // for the slot of the same name.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void check_data();
    void check();
    void misspellingAtCoversTheWordOnly();
    void straightensTypographicQuotes_data();
    void straightensTypographicQuotes();
    void suggestionsGiveBackTypographicApostrophes();
    void storedReplacementComesFirst();
    void learntWordsAreKnownToEveryProject();
    void ignoredWordsStayWithTheProject();
    void clearingTheSessionForgetsIgnoredWords();
    void aCheckerOutsideAProjectWritesNoSettings();
    void followsCheckSpellingAsYouType();
    void loadingADictionaryLeavesTheErrorReportAsItWas();

private:
    // Installed by address, so it has to outlive the checkers made in the tests.
    FOLEditorSpellingService m_service;
    QTemporaryDir m_folder;
    int m_projects = 0;
    // The counter is never set back, so each call names a fresh file, P1.folia, P2.folia and so
    // on, with no settings left by an earlier test. A test that reopens a project must keep the
    // path it got.
    QString newProjectPath() { return m_folder.filePath(QStringLiteral("P%1.folia").arg(++m_projects)); }
};

void tst_SpellChecker::initTestCase()
{
    FOLSpellingService::install(&m_service);
    // The expected words and suggestions below hold only for English. If this or the speller check
    // fails, QtTest skips the test functions instead of failing them one by one.
    QCOMPARE(FOLSpellChecker::language(), QStringLiteral("en"));
    QVERIFY(FOLSpellChecker().hasSpeller());
}

void tst_SpellChecker::cleanupTestCase()
{
    FOLSpellingService::install(nullptr);
}

void tst_SpellChecker::init()
{
    applicationOptions()->reset();
    // Option changes are announced from the event loop, not from within the setter. Delivering the
    // announcement of the reset here keeps it from reaching the checkers and spies of the test
    // about to start.
    QCoreApplication::processEvents();
}

void tst_SpellChecker::check_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Found>>("expected");

    // Expected positions are computed from the text, which suits rows where the first occurrence
    // of a word after the previous one is the one to be reported.
    auto row = [](const char *name, const QString &text, const QStringList &words) {
        QTest::newRow(name) << text << at(text, words);
    };
    row("empty paragraph", QString(), {});
    row("correct sentence", QStringLiteral("The cat sat on the mat, didn't it?"), {});
    row("misspelt words in text order", QStringLiteral("Thiss is a sentense with wrongg words."),
        {"Thiss", "sentense", "wrongg"});
    row("the same word twice", QStringLiteral("wrongg and wrongg"), {"wrongg", "wrongg"});
    // Positions count QString units, not UTF-8 bytes: "wrongg" starts at index 12 here, but at
    // byte 15.
    row("after accented letters", QStringLiteral("façade déjà wrongg"), {"façade", "déjà", "wrongg"});
    row("after three-byte characters", QStringLiteral("日本語 — “quoted” wrongg"), {"wrongg"});
    // Characters beyond the basic plane take two QString units each. "wrongg" starts at 8 although
    // only five characters precede it, and "teh" starts at 18.
    row("after characters beyond the basic plane", QStringLiteral("😀 𝄞𝄞 wrongg 😀 teh"), {"wrongg", "teh"});
    row("a misspelt word with accents", QStringLiteral("the résumé"), {"résumé"});
    row("typographic apostrophe is read as straight", QStringLiteral("don’t wrongg"), {"wrongg"});
    row("misspelt word with a typographic apostrophe", QStringLiteral("donn’t"), {"donn’t"});
    row("a lone surrogate counts as one character", QString(QChar(0xD800)) + QStringLiteral(" wrongg"),
        {"wrongg"});
    // "teh" is expected at 7, directly behind the NUL at 6, so the text has to be handled by
    // length and not as a terminated string.
    row("a NUL character does not end the text", QStringLiteral("wrongg") + QChar(0) + QStringLiteral("teh"),
        {"wrongg", "teh"});
    row("line separator and object characters", QStringLiteral("a\u2028wrongg\uFFFCteh"), {"wrongg", "teh"});
    row("tabs and line ends part words", QStringLiteral("wrongg\tteh\rwrongg"), {"wrongg", "teh", "wrongg"});
    // Words are looked up run by run between spaces: what Aspell leaves out
    // of its text is left out of each run alone as well.
    const QString addresses = QStringLiteral("www.teh.com/wrongg and teh@wrongg.org, then wrongg");
    // Written out because at() would pick the "wrongg" inside the web address, at 12. Only the
    // last one, at 44, is to be reported.
    QTest::newRow("web and mail addresses are left out")
        << addresses
        << QList<Found>{{int(addresses.lastIndexOf(QStringLiteral("wrongg"))), QStringLiteral("wrongg")}};
    const QString joined = QStringLiteral("www.teh.com/x\u00A0wrongg teh");
    // The no-break space does not end the run, so the "wrongg" behind it counts as part of the
    // address and is not expected. Only the "teh" at 21 is, not the one at 4 inside the address.
    QTest::newRow("an address joined by a no-break space is left out whole")
        << joined << QList<Found>{{int(joined.lastIndexOf(QStringLiteral("teh"))), QStringLiteral("teh")}};
}

void tst_SpellChecker::check()
{
    QFETCH(QString, text);
    QFETCH(QList<Found>, expected);
    FOLSpellChecker checker;
    const QList<QStringRef> ranges = checker.check(text);
    QCOMPARE(found(ranges), expected);
    // The references must point into the caller's own string, not into a copy held by the checker:
    // a QStringRef owns no text and would dangle once such a copy was gone.
    for (const QStringRef &range : ranges)
        QCOMPARE(range.string(), &text);
}

void tst_SpellChecker::misspellingAtCoversTheWordOnly()
{
    FOLSpellChecker checker;
    QTextDocument document;
    document.setPlainText(QStringLiteral("A first line.\n😀 Then wrongg here."));
    // A paragraph break counts as one position both in the plain text and in the document, so the
    // index serves as a document position. It is 22: 14 for the first line with its break, 2 for
    // the emoji, 6 for " Then ".
    const int start = document.toPlainText().indexOf(QStringLiteral("wrongg"));
    const int length = 6;
    for (int position = start; position < start + length; ++position) {
        const MisspellingRange range = checker.misspellingAt(position, &document);
        QCOMPARE(range.start, start);
        QCOMPARE(range.length, length);
    }
    // The end is exclusive: 21 and 28 lie just outside the word at 22 to 27. Correct words and
    // positions past the end of the document give an empty range at 0 as well.
    for (int position : {start - 1, start + length, 0, document.characterCount() + 10}) {
        const MisspellingRange range = checker.misspellingAt(position, &document);
        QCOMPARE(range.start, 0);
        QCOMPARE(range.length, 0);
    }
    QCOMPARE(checker.misspellingAt(start, nullptr).length, 0);
}

void tst_SpellChecker::straightensTypographicQuotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("straight");
    QTest::addColumn<bool>("changed");

    QTest::newRow("plain word") << "word"
                                << "word" << false;
    QTest::newRow("right single quote") << "don’t"
                                        << "don't" << true;
    QTest::newRow("left and right single quotes") << "‘tis’"
                                                  << "'tis'" << true;
    QTest::newRow("double quotes") << "“word”"
                                   << "\"word\"" << true;
    // Only the curly quotes of the rows above are replaced. Guillemets and the low and reversed
    // double quotes must come back unchanged, with the flag false.
    QTest::newRow("other quotes stay") << "«word» „x‟"
                                       << "«word» „x‟" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void tst_SpellChecker::straightensTypographicQuotes()
{
    QFETCH(QString, text);
    QFETCH(QString, straight);
    QFETCH(bool, changed);
    // Starts as the opposite of the expected value, so the comparison fails if toAspellWord leaves
    // the flag unwritten in either case.
    bool replaced = !changed;
    QCOMPARE(FOLSpellChecker::toAspellWord(text, &replaced), straight);
    QCOMPARE(replaced, changed);
    QCOMPARE(FOLSpellChecker::toAspellWord(text, nullptr), straight);
}

void tst_SpellChecker::suggestionsGiveBackTypographicApostrophes()
{
    FOLSpellChecker checker;
    QVERIFY(checker.suggestions(QStringLiteral("teh")).contains(QStringLiteral("the")));
    QCOMPARE(checker.suggestions(QString()), QStringList());

    // Written with U+2019, looked up with a straight apostrophe, given back
    // with U+2019.
    const QStringList typographic = checker.suggestions(QStringLiteral("did’nt"));
    // value(0) yields an empty string for an empty list, so a lack of suggestions shows up as a
    // failed comparison and not as an out-of-range access.
    QCOMPARE(typographic.value(0), QStringLiteral("didn’t"));
    for (const QString &suggestion : typographic)
        QVERIFY2(!suggestion.contains(QLatin1Char('\'')), qPrintable(suggestion));
    // Written straight, the suggestions stay straight.
    QCOMPARE(checker.suggestions(QStringLiteral("did'nt")).value(0), QStringLiteral("didn't"));
}

void tst_SpellChecker::storedReplacementComesFirst()
{
    FOLSpellChecker checker;
    // Holds only while no replacement for "teh" is stored in the home folder. From the next line
    // on "tech" leads, also for tests that run later.
    QCOMPARE(checker.suggestions(QStringLiteral("teh")).value(0), QStringLiteral("the"));
    checker.storeReplacement(QStringLiteral("teh"), QStringLiteral("tech"));
    QCOMPARE(checker.suggestions(QStringLiteral("teh")).value(0), QStringLiteral("tech"));
    // Aspell keeps it in the home folder, for the next checker and run.
    QVERIFY(QFile::exists(QDir::home().filePath(QStringLiteral(".aspell.en.prepl"))));
    QCOMPARE(FOLSpellChecker().suggestions(QStringLiteral("teh")).value(0), QStringLiteral("tech"));

    // Nothing is stored for an empty text.
    checker.storeReplacement(QStringLiteral("wrongg"), QString());
    // One call lacks the replacement, the other the misspelt word. Both must be ignored, leaving
    // the dictionary's own first suggestion in place.
    checker.storeReplacement(QString(), QStringLiteral("wrong"));
    QCOMPARE(checker.suggestions(QStringLiteral("wrongg")).value(0), QStringLiteral("wrong"));
}

void tst_SpellChecker::learntWordsAreKnownToEveryProject()
{
    // Both projects are open before the word is learnt, so the second has to pick it up in a
    // speller that is already loaded.
    Project first(newProjectPath());
    Project second(newProjectPath());
    const QString word = QStringLiteral("Quenderhollow");
    QCOMPARE(found(first.checker()->check(word)).size(), 1);

    QSignalSpy personal(first.checker(), &FOLSpellChecker::personalListChanged);
    QSignalSpy otherPersonal(second.checker(), &FOLSpellChecker::personalListChanged);
    QSignalSpy session(first.checker(), &FOLSpellChecker::sessionListChanged);
    first.checker()->learnWord(word);
    QCOMPARE(personal.count(), 1);
    // No event loop runs between learning and this check, so the other project's checker must be
    // told within the learnWord call itself.
    QCOMPARE(otherPersonal.count(), 1);
    QCOMPARE(session.count(), 0);
    QVERIFY(first.checker()->check(word).isEmpty());
    QVERIFY(second.checker()->check(word).isEmpty());
    QVERIFY(personalListText().contains(word));
    // Learning is no ignoring: the project keeps no list for it.
    QVERIFY(first.checker()->sessionWords().isEmpty());
    QCOMPARE(first.model.projectSettings()->ignoreList(), QStringList());

    // A word learnt with a typographic apostrophe is known either way.
    first.checker()->learnWord(QStringLiteral("Quend’s"));
    QVERIFY(second.checker()->check(QStringLiteral("Quend's Quend’s")).isEmpty());

    // A word learnt in the other project later does not drop the first from
    // the saved list: each project's speller knows both.
    second.checker()->learnWord(QStringLiteral("Marrowvale"));
    QVERIFY(personalListText().contains(word));
    QVERIFY(personalListText().contains(QStringLiteral("Marrowvale")));
    Project third(newProjectPath());
    QVERIFY(third.checker()->check(word + QStringLiteral(" Marrowvale")).isEmpty());
}

void tst_SpellChecker::ignoredWordsStayWithTheProject()
{
    const QString path = newProjectPath();
    {
        // The inner scope closes the project before it is opened again below, so the second
        // opening can know the words only from what was saved.
        Project project(path);
        FOLSpellChecker *checker = project.checker();
        QVERIFY(checker);
        QCOMPARE(checker->parent(), &project.model);
        QSignalSpy session(checker, &FOLSpellChecker::sessionListChanged);
        QSignalSpy personal(checker, &FOLSpellChecker::personalListChanged);
        checker->ignoreWord(QStringLiteral("Zarvoth"));
        checker->ignoreWord(QStringLiteral("Elvarr’s"));
        QCOMPARE(session.count(), 2);
        QCOMPARE(personal.count(), 0);
        QVERIFY(checker->check(QStringLiteral("Zarvoth and Elvarr's")).isEmpty());
        QStringList words = checker->sessionWords();
        // The order of the session words is not part of what is tested, so a sorted copy is
        // compared. The apostrophe was typed as U+2019 but is kept straight, the form in which
        // words are looked up.
        words.sort();
        QCOMPARE(words, QStringList({"Elvarr's", "Zarvoth"}));
        QCOMPARE(project.model.projectSettings()->ignoreList(), checker->sessionWords());

        // Another project does not ignore them.
        Project other(newProjectPath());
        QCOMPARE(found(other.checker()->check(QStringLiteral("Zarvoth"))).size(), 1);
    }
    // Opened again, the project ignores them still; nothing was learnt.
    Project reopened(path);
    QVERIFY(reopened.checker()->check(QStringLiteral("Zarvoth and Elvarr’s")).isEmpty());
    QVERIFY(!personalListText().contains(QStringLiteral("Zarvoth")));
    QVERIFY(QFile::exists(FOLProjectSettings::settingsFilePath(path)));
}

void tst_SpellChecker::clearingTheSessionForgetsIgnoredWords()
{
    const QString path = newProjectPath();
    {
        Project project(path);
        project.checker()->ignoreWord(QStringLiteral("Zarvoth"));
        // Set through one temporary object and read back through another below: the flag is shared
        // between instances. It is switched off first so that clearSession() has something to
        // switch back on.
        FOLApplicationState().setShowSpellCheckerLoadErrors(false);

        QSignalSpy session(project.checker(), &FOLSpellChecker::sessionListChanged);
        project.checker()->clearSession();
        QCOMPARE(session.count(), 1);
        QVERIFY(project.checker()->sessionWords().isEmpty());
        QCOMPARE(project.model.projectSettings()->ignoreList(), QStringList());
        QCOMPARE(found(project.checker()->check(QStringLiteral("Zarvoth"))).size(), 1);
        // The next project opened reports a dictionary it cannot load again.
        QVERIFY(FOLApplicationState().showSpellCheckerLoadErrors());
    }
    Project reopened(path);
    // Clearing must reach the saved settings too, or the reopened project would still ignore the
    // word.
    QCOMPARE(found(reopened.checker()->check(QStringLiteral("Zarvoth"))).size(), 1);

    // Replacing the session list tells the highlighters but not the project.
    QSignalSpy session(reopened.checker(), &FOLSpellChecker::sessionListChanged);
    // One signal covers the whole list. The empty entry is harmless, and the typographic
    // apostrophe is straightened as in ignoreWord().
    reopened.checker()->setSessionList({QStringLiteral("Zarvoth"), QString(), QStringLiteral("Quix’s")});
    QCOMPARE(session.count(), 1);
    QVERIFY(reopened.checker()->check(QStringLiteral("Zarvoth Quix's")).isEmpty());
    QCOMPARE(reopened.model.projectSettings()->ignoreList(), QStringList());
}

void tst_SpellChecker::aCheckerOutsideAProjectWritesNoSettings()
{
    QObject owner;
    auto *checker = new FOLSpellChecker(&owner);
    QSignalSpy session(checker, &FOLSpellChecker::sessionListChanged);
    checker->ignoreWord(QStringLiteral("Kelvarro"));
    QCOMPARE(session.count(), 1);
    QVERIFY(checker->check(QStringLiteral("Kelvarro")).isEmpty());
    // An empty word is dropped before anything is announced, so the count stays at 1.
    checker->ignoreWord(QString());
    QCOMPARE(session.count(), 1);

    // A model without a path has no settings to write to.
    FOLProjectModel pathless(QString(), nullptr);
    pathless.setUpProject();
    // Without a path there is no settings store, yet a checker is still made. Its ignored words
    // last only for the session, so code using projectSettings() must allow for null.
    QVERIFY(!pathless.projectSettings());
    QVERIFY(pathless.spellChecker());
    pathless.spellChecker()->ignoreWord(QStringLiteral("Kelvarro"));
    QVERIFY(pathless.spellChecker()->check(QStringLiteral("Kelvarro")).isEmpty());
}

void tst_SpellChecker::followsCheckSpellingAsYouType()
{
    FOLOptions *options = applicationOptions();
    FOLSpellChecker checker;
    QVERIFY(checker.isEnabled());
    QSignalSpy enabled(&checker, &FOLSpellChecker::isEnabledChanged);

    // The option is off from here on, but its announcement is still pending. If the next call read
    // the option for those group names, the checker would switch off at once and the count of 0
    // would fail.
    options->setBool(FOLSettings::CheckSpellingInNewProjects, false);
    // Groups without the auto-correction preferences are not read.
    checker.reflectSettings({QStringLiteral("Navigation"), QStringLiteral("autocorrection")});
    QCOMPARE(enabled.count(), 0);
    QVERIFY(checker.isEnabled());
    // Runs the event loop until the pending announcement arrives. wait() sees only signals sent
    // while it runs, so nothing may process events between setting the option and this line.
    QVERIFY(enabled.wait());
    QCOMPARE(enabled.count(), 1);
    QCOMPARE(enabled.at(0).at(0).toBool(), false);
    QVERIFY(!checker.isEnabled());
    // The checker still answers: the highlighter decides what to show.
    QCOMPARE(checker.check(QStringLiteral("wrongg")).size(), 1);

    // Another auto-correction preference changes nothing: the checker has
    // heard of it before the test does.
    QSignalSpy announced(options, &FOLSettings::groupsChanged);
    options->setBool(FOLSettings::SmartQuotes, false);
    QVERIFY(announced.wait());
    QCOMPARE(enabled.count(), 1);

    // A checker made while the preference is off starts off.
    FOLSpellChecker later;
    QVERIFY(!later.isEnabled());
    options->setBool(FOLSettings::CheckSpellingInNewProjects, true);
    QVERIFY(enabled.wait());
    QCOMPARE(enabled.last().at(0).toBool(), true);
    // No spy watches this second checker, so its state is polled while events are processed.
    QTRY_VERIFY(later.isEnabled());
}

void tst_SpellChecker::loadingADictionaryLeavesTheErrorReportAsItWas()
{
    int boxes = 0;
    // Answers in place of the user and counts the boxes, so a load error would show up as a count
    // above 0 instead of blocking the run.
    FOLMessageBox::setAnswer([&](QMessageBox *) {
        ++boxes;
        return QMessageBox::Ok;
    });
    FOLApplicationState().setShowSpellCheckerLoadErrors(true);
    FOLSpellChecker checker;
    QVERIFY(checker.hasSpeller());
    // The handler holds a reference to the local counter and must be removed while that still
    // exists.
    FOLMessageBox::setAnswer({});
    QCOMPARE(boxes, 0);
    // Only a report that was shown is not shown again.
    QVERIFY(FOLApplicationState().showSpellCheckerLoadErrors());
}

// The moc output has to be included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(tst_SpellChecker)
#include "tst_spellchecker.moc"
