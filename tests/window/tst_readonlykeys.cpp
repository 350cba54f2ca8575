#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "folapplicationoptions.h"
#include "folcorkboard.h"
#include "folcorkboardview.h"
#include "folcorkdelegate.h"
#include "foleditorpane.h"
#include "folfullscreen.h"
#include "folinspector.h"
#include "folinspectornotes.h"
#include "folinspectorsynopsis.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folprojectsettings.h"
#include "folscriptmode.h"
#include "folselector.h"
#include "folsettings.h"
#include "folsingleitemview.h"
#include "foltestwindowhost.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextkeyfilter.h"
#include "folwindowactionsets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

// The binder as titles, each below its parent: "Draft/Landing".
QStringList binderOf(const FOLProjectModel &model, const QModelIndex &parent = QModelIndex(),
                     const QString &path = QString())
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString here = path + model.title(index);
        rows << here;
        rows << binderOf(model, index, here + QLatin1Char('/'));
    }
    return rows;
}

QString textOf(const QWidget *field)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(field))
        return text->toPlainText();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->toPlainText();
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *view = qobject_cast<const QAbstractItemView *>(field))
        return view->currentIndex().data(Qt::ToolTipRole).toString();
    return QStringLiteral("<no text field>");
}

struct Key
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
};

// The keys that edit a text, the word keys, and every key of a window's
// command that an editable text takes for itself.
const Key Keys[] = {
    {"Delete", Qt::Key_Delete, Qt::NoModifier},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier},
    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
    {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
    {"a letter", Qt::Key_X, Qt::NoModifier},
    {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier},
    {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier},
    {"Tab", Qt::Key_Tab, Qt::NoModifier},
};

} // namespace

// Keys pressed in a text that takes no typing, in a project window: a scene,
// its notes or synopsis, or the project's notes, whose file could not be read,
// in each place a text is shown and edited, and the title field while several
// items are shown. Every editing key (and the word keys, which move items in
// the binder from elsewhere) stays in the text and does nothing there: the
// binder, the project's sound texts and the text shown stay as they were. A
// corkboard behind a card's editor hears no Return from it, which would add a
// card. In both programs' projects.
class tst_ReadOnlyKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void keysStayInTheReadOnlyText_data();
    void keysStayInTheReadOnlyText();

private:
    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    FOLWindowActionSets m_actionSets;
    std::unique_ptr<FOLTestWindowHost> m_host;
    QString m_locked;
    int m_projects = 0;
};

void tst_ReadOnlyKeys::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_host.reset(new FOLTestWindowHost);
    FOLActionSetService::install(&m_actionSets);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    // As the programs set it as they start.
    FOLTextKeyFilter::install();
}

void tst_ReadOnlyKeys::cleanup()
{
    for (FOLMainWindow *window : m_host->windows)
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMainWindowHost::install(nullptr);
    useEarlierProjects(false);
    applicationOptions()->setBool(FOLSettings::ReturnCreatesNewItem, false);
    if (!m_locked.isEmpty())
        ::chmod(QFile::encodeName(m_locked).constData(), 0644);
    m_locked.clear();
}

void tst_ReadOnlyKeys::cleanupTestCase()
{
    FOLActionSetService::install(nullptr);
    FOLMessageBox::setAnswer(nullptr);
}

void tst_ReadOnlyKeys::keysStayInTheReadOnlyText_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("damage");

    for (const bool earlier : {false, true}) {
        for (const char *place :
             {"first editor", "second editor", "combined text", "full screen", "script mode",
              "document notes", "project notes", "inspector synopsis", "inspector synopsis card",
              "corkboard card"}) {
            for (const char *damage : {"empty file", "no right to read"}) {
                QTest::addRow("%s, %s, %s", earlier ? "earlier build" : "main program", place, damage)
                    << earlier << QString::fromLatin1(place) << QString::fromLatin1(damage);
            }
        }
        QTest::addRow("%s, title field, several items shown", earlier ? "earlier build" : "main program")
            << earlier << QStringLiteral("title field") << QString();
    }
}

void tst_ReadOnlyKeys::keysStayInTheReadOnlyText()
{
    QFETCH(bool, earlier);
    QFETCH(QString, place);
    QFETCH(QString, damage);

    useEarlierProjects(earlier);
    FOLMainWindowHost::install(m_host.get());
    // Draft > Landing, Crossing, each with notes and a synopsis; the
    // project's notes. Crossing's text, notes or synopsis, or the project's
    // notes, damaged as the row says.
    const QString path = m_dir.filePath(QStringLiteral("%1/Novel.folia").arg(++m_projects));
    QString damaged;
    {
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 1, draft));
        const QModelIndex landing = model->index(0, 0, draft);
        const QModelIndex crossing = model->index(1, 0, draft);
        model->setTitle(landing, QStringLiteral("Landing"));
        model->setTitle(crossing, QStringLiteral("Crossing"));
        for (const QModelIndex &index : {landing, crossing}) {
            const QString title = model->title(index);
            FOLTextDocument *text = model->textDocument(index);
            QTextCursor(text).insertText(title + QStringLiteral(" text."));
            FOLTextDocument *notes = model->notesDocument(index);
            QTextCursor(notes).insertText(title + QStringLiteral(" notes."));
            model->setSynopsis(index, title + QStringLiteral(" synopsis."));
            model->releaseDocument(text);
            model->releaseDocument(notes);
        }
        QTextDocument *projectNotes = model->projectNote(-1);
        QVERIFY(projectNotes);
        QTextCursor(projectNotes).insertText(QStringLiteral("Project notes."));
        QVERIFY(model->save(true));
        m_format.waitForBackgroundWrites();
        const int id = model->identity(crossing);
        const QDir docs = docsPathOf(path);
        if (place == QLatin1String("project notes"))
            damaged = QDir(path).filePath(
                QStringLiteral("Files/ProjectNotes/Note-%1.rtf").arg(model->projectNoteIDs().constFirst()));
        else if (place == QLatin1String("document notes"))
            damaged = docs.filePath(documentFileName(id, FOLTextDocument::Notes));
        else if (place.startsWith(QLatin1String("inspector synopsis")) || place == QLatin1String("corkboard card"))
            damaged = docs.filePath(documentFileName(id, FOLTextDocument::Synopsis));
        else if (place != QLatin1String("title field"))
            damaged = docs.filePath(documentFileName(id, FOLTextDocument::MainText));
    }
    if (!damaged.isEmpty()) {
        QVERIFY2(QFile::exists(damaged), qPrintable(damaged));
        if (damage == QLatin1String("empty file")) {
            QVERIFY(QFile(damaged).resize(0));
        } else {
            QCOMPARE(::chmod(QFile::encodeName(damaged).constData(), 0), 0);
            m_locked = damaged;
            QVERIFY2(!QFile(damaged).open(QIODevice::ReadOnly),
                     "the test runs with rights that read any file");
        }
    }

    FOLProjectModel *model = m_format.openProjectFolder(path, QString(), nullptr);
    QVERIFY(model);
    model->projectSettings()->setVisibilityFlags(383 | FOLMainWindow::SecondPaneVisible);
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    window->resize(1000, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QModelIndex draft = model->draftFolderIndex();
    const QPersistentModelIndex landing = model->index(0, 0, draft);
    const QPersistentModelIndex crossing = model->index(1, 0, draft);
    const QStringList binder = binderOf(*model);
    QCOMPARE(binder, QStringList({QStringLiteral("Draft"), QStringLiteral("Draft/Landing"),
                                  QStringLiteral("Draft/Crossing"), QStringLiteral("Research"),
                                  QStringLiteral("Trash")}));
    // Return on a corkboard adds a card: none may come of a Return in a card.
    applicationOptions()->setBool(FOLSettings::ReturnCreatesNewItem, true);
    applicationOptions()->setBool(FOLSettings::ReturnEndsEditingSynopsis, false);
    QApplication::clipboard()->setText(QStringLiteral("Pasted words."));

    FOLEditorPane *first = window->firstPane();
    FOLInspector *inspector = window->inspector();
    // The text field of the row, made ready for the keyboard again before
    // each key (Tab passes the keyboard on, and closes a card's editor).
    std::function<QWidget *()> field;
    if (place == QLatin1String("first editor") || place == QLatin1String("script mode")) {
        first->setSource(crossing);
        if (place == QLatin1String("script mode"))
            first->textEdit()->scriptMode()->setEnabled(true);
        field = [first] { return first->textEdit(); };
    } else if (place == QLatin1String("second editor")) {
        window->showVerticalSplitView();
        window->secondPane()->setSource(crossing);
        field = [&window] { return window->secondPane()->textEdit(); };
    } else if (place == QLatin1String("combined text")) {
        first->setSource(QModelIndexList{landing, crossing});
        QVERIFY(first->setViewMode(FOLEditorPane::CombinedTextMode));
        field = [first, &crossing] {
            const QList<FOLTextEdit *> editors = first->findChildren<FOLTextEdit *>();
            for (FOLTextEdit *editor : editors) {
                if (editor->isVisible() && editor->documentIndex() == crossing)
                    return static_cast<QWidget *>(editor);
            }
            return static_cast<QWidget *>(nullptr);
        };
    } else if (place == QLatin1String("full screen")) {
        first->setSource(crossing);
        window->showFullScreen();
        QVERIFY(window->fullScreenWindow());
        field = [&window] { return window->fullScreenWindow()->textEdit(); };
    } else if (place == QLatin1String("document notes") || place == QLatin1String("project notes")) {
        // The project's notes beside a sound scene chosen in the binder.
        const QPersistentModelIndex item = place == QLatin1String("document notes") ? crossing : landing;
        first->setSource(item);
        window->setInspectorItem(item);
        if (place == QLatin1String("project notes"))
            inspector->notesPane()->findChild<FOLSelector *>()->setCurrentIndex(1);
        field = [inspector] { return inspector->notesPane()->editor(); };
    } else if (place == QLatin1String("inspector synopsis")) {
        first->setSource(crossing);
        window->setInspectorItem(crossing);
        field = [inspector] {
            FOLSingleItemView *card = inspector->synopsisPane()->cardView();
            auto *editor = card->viewport()->findChild<QPlainTextEdit *>();
            if (!editor) {
                inspector->synopsisPane()->cardDelegate()->setEditSynopsis(true);
                card->edit(card->currentIndex());
                editor = card->viewport()->findChild<QPlainTextEdit *>();
            }
            return editor;
        };
    } else if (place == QLatin1String("inspector synopsis card")) {
        // Clicked where no editor opens: the card itself has the keys.
        first->setSource(crossing);
        window->setInspectorItem(crossing);
        field = [inspector] { return inspector->synopsisPane()->cardView(); };
    } else if (place == QLatin1String("corkboard card")) {
        first->setSource(QModelIndexList{landing, crossing});
        QVERIFY(first->setViewMode(FOLEditorPane::CorkboardMode));
        FOLCorkboard *corkboard = first->corkboard();
        QVERIFY(corkboard);
        field = [corkboard, &crossing] {
            QAbstractItemView *view = corkboard->view();
            auto *editor = view->viewport()->findChild<QPlainTextEdit *>();
            if (!editor) {
                const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(view->model());
                const QModelIndex card = proxy ? proxy->mapFromSource(crossing) : QModelIndex();
                view->setCurrentIndex(card);
                corkboard->delegate()->setEditSynopsis(true);
                view->edit(card);
                editor = view->viewport()->findChild<QPlainTextEdit *>();
            }
            return editor;
        };
    } else if (place == QLatin1String("title field")) {
        // Several items shown: the title field names none, and takes no typing.
        first->setSource(QModelIndexList{landing, crossing});
        field = [first] { return first->titleField(); };
    }
    QVERIFY(field);

    QWidget *shown = field();
    QVERIFY(shown);
    // (The card is no text field: what it shows is the synopsis's own.)
    if (place != QLatin1String("inspector synopsis card"))
        QVERIFY2(FOLTextKeyFilter::isReadOnlyField(shown), "the text shown takes typing");
    const QString before = textOf(shown);
    const auto textOfLanding = [&] {
        FOLTextDocument *text = model->textDocument(landing);
        const QString words = text->toPlainText();
        model->releaseDocument(text);
        return words;
    };

    for (const Key &key : Keys) {
        QWidget *target = field();
        QVERIFY2(target, key.name);
        target->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
        QVERIFY2(QTest::qWaitForWindowActive(target->window()), key.name);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, 10000);
        QTest::keyClick(target, Qt::Key(key.key), key.modifiers);
        QCoreApplication::processEvents();
        QVERIFY2(binderOf(*model) == binder,
                 qPrintable(QStringLiteral("%1 changed the binder: %2")
                                .arg(QLatin1String(key.name), binderOf(*model).join(QLatin1String(", ")))));
        QVERIFY2(textOf(field()) == before, qPrintable(QStringLiteral("%1 changed the text shown: %2")
                                                           .arg(QLatin1String(key.name), textOf(field()))));
        QVERIFY2(textOfLanding() == QLatin1String("Landing text."), key.name);
        QVERIFY2(model->synopsisText(landing) == QLatin1String("Landing synopsis."), key.name);
    }
}

QTEST_MAIN(tst_ReadOnlyKeys)
#include "tst_readonlykeys.moc"
