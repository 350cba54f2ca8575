/*
 * Runs the spelling under a language without a dictionary and checks that projects still open,
 * with a checker that has no speller and answers nothing. The environment is set before the
 * application exists, the service is installed once, and each test opens projects of its own.
 * Message boxes are diverted into a list, so a test can count the reports. Whether a failed load
 * is reported hangs on a flag in FOLApplicationState that outlasts a single project and carries
 * over between test functions, so the order of the tests matters unless a test sets the flag
 * itself.
 */
#include "folapplicationstate.h"
#include "foleditorspellingservice.h"
#include "folmessagebox.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folspellchecker.h"
#include "folspellinghighlighter.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// A language the system knows and Aspell has no dictionary for.
const char *const language = "yo_NG";

// What a message box said when it was answered, copied so that the tests need not hold on to the
// box.
struct Box
{
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

} // namespace

// A writer whose language has no Aspell dictionary: projects open with
// spelling off, and the writer is told so once.
class tst_SpellingWithoutDictionary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theFirstProjectTellsTheWriterOnce();
    void aCheckerWithoutSpellerAnswersNothing();
    void recheckingSpellingReportsTheNextFailureAgain();
    void theReportDoesNotHoldUpTheProgram();

private:
    std::unique_ptr<FOLProjectModel> openProject();

    FOLEditorSpellingService m_service;
    QTemporaryDir m_folder;
    QList<Box> m_boxes;
    int m_projects = 0;
};

std::unique_ptr<FOLProjectModel> tst_SpellingWithoutDictionary::openProject()
{
    // The counter gives each project its own name in the shared folder, P1.folia, then P2.folia,
    // so that none opens what an earlier test left there.
    auto model = std::make_unique<FOLProjectModel>(
        m_folder.filePath(QStringLiteral("P%1.folia").arg(++m_projects)), nullptr);
    model->setUpProject();
    return model;
}

void tst_SpellingWithoutDictionary::initTestCase()
{
    FOLSpellingService::install(&m_service);
    // Guards the other tests: in another language a dictionary might load, and their expectations
    // would mean nothing.
    QCOMPARE(FOLSpellChecker::language(), QString::fromLatin1(language));
}

void tst_SpellingWithoutDictionary::init()
{
    m_boxes.clear();
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes.append({box->icon(), box->windowTitle(), box->text(), box->standardButtons()});
        return QMessageBox::Ok;
    });
}

void tst_SpellingWithoutDictionary::cleanup()
{
    // The stored answer captures this test object, so it is taken out again after each test.
    FOLMessageBox::setAnswer({});
}

void tst_SpellingWithoutDictionary::theFirstProjectTellsTheWriterOnce()
{
    // Expects the flag still on, so this test has to stay the first one declared; Qt Test runs the
    // slots in that order. The failed load below turns the flag off.
    QVERIFY(FOLApplicationState().showSpellCheckerLoadErrors());
    const auto first = openProject();
    QVERIFY(first->spellChecker());
    QVERIFY(!first->spellChecker()->hasSpeller());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).icon, QMessageBox::Warning);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Could not load dictionary"));
    QVERIFY2(m_boxes.at(0).text.startsWith(QStringLiteral("Error loading dictionary: ")) &&
                 m_boxes.at(0).text.contains(QLatin1String(language)),
             qPrintable(m_boxes.at(0).text));
    QCOMPARE(m_boxes.at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!FOLApplicationState().showSpellCheckerLoadErrors());

    // Later projects, in this run and the next, open silently.
    const auto second = openProject();
    QVERIFY(!second->spellChecker()->hasSpeller());
    QCOMPARE(m_boxes.size(), 1);
}

void tst_SpellingWithoutDictionary::aCheckerWithoutSpellerAnswersNothing()
{
    const auto project = openProject();
    FOLSpellChecker *checker = project->spellChecker();
    // A word put there beforehand shows at the end whether setSessionList or ignoreWord, called
    // without a speller, wrote through to the project's list.
    project->projectSettings()->setIgnoreList({QStringLiteral("Zarvoth")});
    QSignalSpy session(checker, &FOLSpellChecker::sessionListChanged);
    QSignalSpy personal(checker, &FOLSpellChecker::personalListChanged);

    QVERIFY(checker->check(QStringLiteral("Thiss is wrongg")).isEmpty());
    QTextDocument document;
    document.setPlainText(QStringLiteral("Thiss is wrongg"));
    // Position 1 lies inside "Thiss", so a working speller would report a length of 5 here.
    QCOMPARE(checker->misspellingAt(1, &document).length, 0);
    QVERIFY(checker->suggestions(QStringLiteral("wrongg")).isEmpty());
    checker->learnWord(QStringLiteral("Quenderhollow"));
    checker->ignoreWord(QStringLiteral("Kelvarro"));
    checker->storeReplacement(QStringLiteral("teh"), QStringLiteral("the"));
    checker->setSessionList({QStringLiteral("Kelvarro")});
    QVERIFY(checker->sessionWords().isEmpty());
    QCOMPARE(session.count(), 0);
    QCOMPARE(personal.count(), 0);
    // The project's ignored words stay as they were.
    QCOMPARE(project->projectSettings()->ignoreList(), QStringList({"Zarvoth"}));

    // Its documents show no underline.
    auto *highlighter = new FOLSpellingHighlighter(&document);
    highlighter->setSpellChecker(checker);
    highlighter->setDocument(&document);
    // The layout's formats are kept apart from the document's own character formats, so this looks
    // at added display formatting only.
    QVERIFY(document.begin().layout()->formats().isEmpty());
}

void tst_SpellingWithoutDictionary::recheckingSpellingReportsTheNextFailureAgain()
{
    // Sets the state a first report leaves behind, so this test does not depend on the ones before
    // it.
    FOLApplicationState().setShowSpellCheckerLoadErrors(false);
    const auto project = openProject();
    QCOMPARE(m_boxes.size(), 0);
    QSignalSpy session(project->spellChecker(), &FOLSpellChecker::sessionListChanged);
    // Without a speller there is no session list to empty, hence no signal, yet the call still
    // turns the reports on again.
    project->spellChecker()->clearSession();
    QCOMPARE(session.count(), 0);
    QVERIFY(FOLApplicationState().showSpellCheckerLoadErrors());

    const auto next = openProject();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).title, QStringLiteral("Could not load dictionary"));
}

void tst_SpellingWithoutDictionary::theReportDoesNotHoldUpTheProgram()
{
    // Without a test's answer the box is shown, and the project opens
    // without waiting for it to be closed.
    FOLMessageBox::setAnswer({});
    // With the flag off the project would open silently and there would be no box to find.
    FOLApplicationState().setShowSpellCheckerLoadErrors(true);
    // Also an expectation: Qt Test fails the function if this warning is not printed.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Spell checker: Error loading dictionary"));
    const auto project = openProject();
    QVERIFY(project->spellChecker());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QMessageBox *shown = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            shown = box;
    }
    QVERIFY(shown);
    QCOMPARE(shown->windowTitle(), QStringLiteral("Could not load dictionary"));
    QCOMPARE(shown->windowModality(), Qt::NonModal);
    // Closing must delete the box as well. The guarded pointer turns null when that happens, and
    // the wait below runs the event loop in case the deletion is deferred.
    QPointer<QMessageBox> closing(shown);
    shown->close();
    QTRY_VERIFY(closing.isNull());
}

// The language comes from the environment, which the test sets before the
// application starts.
int main(int argc, char *argv[])
{
    const QByteArray locale = QByteArray(language) + ".UTF-8";
    qputenv("LC_ALL", locale);
    qputenv("LANG", locale);
    QApplication app(argc, argv);
    tst_SpellingWithoutDictionary test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_spellingwithoutdictionary.moc"
