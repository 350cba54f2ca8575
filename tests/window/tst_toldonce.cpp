#include "earlierprojects.h"
#include "foldocument.h"
#include "folmessagebox.h"
#include "folmissingdocuments.h"
#include "folmultitextedit.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

// A document whose file could not be read as it was saved (unreadable,
// gone, cut short, or plain text cut short) is one case whatever reads it
// first: the editor, the combined text of a selection, a compile that asks
// before it takes it, a snapshot that refuses it. That first reading tells
// the writer by a box, once. Every later look at the document (the same
// selection again, the scene alone, another selection that holds it) brings
// no box of the same damage, and the pane that shows it still says what
// became of it. In both programs.
class tst_ToldOnce : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void eachDamageIsToldOnce_data();
    void eachDamageIsToldOnce();
    void aChangedDamageIsToldAgain_data();
    void aChangedDamageIsToldAgain();

private:
    QTemporaryDir m_dir;
    QStringList m_boxes; // the title, a line feed and the text of each box shown
};

namespace {

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The scene's editor in the view: the text page's, or the section of the
// combined text that shows it.
const FOLTextEdit *editorOf(const FOLDocument &view, int ID)
{
    const auto shows = [ID](const FOLTextEdit *editor) {
        const auto *document = qobject_cast<const FOLTextDocument *>(editor->document());
        return document && document->item() && document->item()->ID == ID;
    };
    if (view.currentPage() == FOLDocument::CompositePage) {
        for (const FOLTextEdit *editor : view.compositeEditor()->editors()) {
            if (shows(editor))
                return editor;
        }
        return nullptr;
    }
    return shows(view.textEditor()) ? view.textEditor() : nullptr;
}

} // namespace

void tst_ToldOnce::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Questions are cancelled; notices are closed.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + box->informativeText();
        return QMessageBox::Cancel;
    });
}

void tst_ToldOnce::cleanup()
{
    useEarlierProjects(false);
    m_boxes.clear();
}

void tst_ToldOnce::eachDamageIsToldOnce_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    for (const bool earlier : {false, true}) {
        for (const char *damage :
             {"unreadable", "gone", "cut short", "plain text cut short", "not rich text", "empty"}) {
            for (const char *first : {"editor", "combined text", "compile", "snapshot"}) {
                for (const char *second : {"same selection again", "the scene alone", "another selection"}) {
                    QTest::addRow("%s, %s, first %s, then %s", earlier ? "earlier build" : "main program",
                                  damage, first, second)
                        << earlier << damage << first << second;
                }
            }
        }
    }
}

void tst_ToldOnce::eachDamageIsToldOnce()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(QString, first);
    QFETCH(QString, second);

    useEarlierProjects(earlier);
    static int projects = 0;
    const QString path = m_dir.filePath(QStringLiteral("Novel-%1.folia").arg(++projects));
    // Draft > Landing, Crossing (the damaged one), Harbour.
    const QStringList titles{QStringLiteral("Landing"), QStringLiteral("Crossing"),
                             QStringLiteral("Harbour")};
    QList<int> IDs;
    const bool plain = damage == QLatin1String("plain text cut short");
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, titles.size() - 1, draft));
        for (int i = 0; i < titles.size(); ++i) {
            const QModelIndex scene = model->index(i, 0, draft);
            model->setTitle(scene, titles.at(i));
            IDs << model->identity(scene);
            FOLTextDocument *text = model->textDocument(scene);
            QTextCursor(text).insertText(
                QStringLiteral("The ferry left at dawn with the mail. ").repeated(30));
            model->releaseDocument(text);
        }
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    const QString fileName =
        docsPathOf(path).filePath(documentFileName(IDs.at(1), FOLTextDocument::MainText));
    if (plain) {
        // Plain text the program read whole before, then cut between two
        // letters: every byte left is plain text still.
        QVERIFY(writeBytes(fileName, "The ferry left at dawn.\nThe tide was high at noon.\n"));
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        FOLTextDocument *text = model->textDocument(model->indexForIdentity(IDs.at(1)));
        QVERIFY(FOLProjectFolderFormat::partialRead(text).plainText);
        model->releaseDocument(text);
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
        QCoreApplication::processEvents();
        model.reset();
        QVERIFY(writeBytes(fileName, "The ferry left at dawn.\nThe tide was hi"));
    } else if (damage == QLatin1String("cut short")) {
        const QByteArray stored = fileBytes(fileName);
        QVERIFY(writeBytes(fileName, stored.left(stored.size() / 2)));
    } else if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(fileName));
    } else if (damage == QLatin1String("not rich text")) {
        QVERIFY(writeBytes(fileName, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    } else if (damage == QLatin1String("empty")) {
        QVERIFY(writeBytes(fileName, QByteArray()));
    } else {
        QVERIFY(QFile::setPermissions(fileName, QFileDevice::Permissions()));
    }
    const auto readable =
        qScopeGuard([&fileName] { QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner); });
    m_boxes.clear();

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLProjectProxyModel proxy;
    proxy.setSourceModel(model.get());
    FOLDocument view;
    view.resize(600, 400);
    view.setModel(&proxy);
    view.setProjectModel(model.get());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const auto at = [&](int i) { return QPersistentModelIndex(model->indexForIdentity(IDs.at(i))); };
    const auto showAlone = [&](int i) {
        view.setComposite(false);
        proxy.setSourceRoot(at(i));
    };
    const auto showTogether = [&](const QList<int> &scenes) {
        QList<QPersistentModelIndex> indexes;
        for (int i : scenes)
            indexes << at(i);
        view.setComposite(true);
        proxy.setSourceIndexes(indexes);
    };
    // Whatever is to be told is told once the event loop comes back.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };

    showAlone(0);
    settle();
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join("\n--\n")));

    // The first reading.
    if (first == QLatin1String("editor")) {
        showAlone(1);
    } else if (first == QLatin1String("combined text")) {
        showTogether({0, 1, 2});
    } else if (first == QLatin1String("compile")) {
        // As the compile reads the draft: quietly, each text it leaves out
        // or takes cut named in the question before anything is written.
        FOLMissingDocuments missing;
        {
            const FOLProjectModel::QuietReading quiet(model.get());
            for (int i = 0; i < titles.size(); ++i) {
                FOLTextDocument *text = model->textDocument(at(i));
                missing.leavesOut(text);
                model->releaseDocument(text);
            }
        }
        QVERIFY(!missing.isEmpty());
        QVERIFY(!missing.askToGoOn(nullptr, QStringLiteral("Documents Could Not Be Read"),
                                   QStringLiteral("Left out."), QStringLiteral("Compile Without Them"),
                                   QStringLiteral("Taken cut."), QStringLiteral("Compile What Was Read"),
                                   QStringLiteral("Both.")));
    } else {
        QVERIFY(!model->takeSnapshot(at(1), QString()));
        // Told as the window tells a snapshot not taken.
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Could Not Take Snapshot."));
        box.setInformativeText(model->snapshotErrors().join(QLatin1Char('\n')));
        FOLMessageBox::run(&box);
    }
    settle();
    // One damage, one box: the notice, or the operation's own word of it.
    QVERIFY2(m_boxes.size() == 1, qPrintable(m_boxes.join("\n--\n")));
    QVERIFY2(m_boxes.first().contains(QDir::toNativeSeparators(fileName)), qPrintable(m_boxes.first()));
    const QStringList told = m_boxes;

    // Another item, then a save: documents no view holds are let go, and
    // read again at the next look.
    showAlone(2);
    settle();
    QVERIFY(model->save(true));
    format.waitForBackgroundWrites();
    settle();

    // The second look.
    if (second == QLatin1String("same selection again"))
        first == QLatin1String("editor") ? showAlone(1) : showTogether({0, 1, 2});
    else if (second == QLatin1String("the scene alone"))
        showAlone(1);
    else
        showTogether({1, 2});
    settle();
    QVERIFY2(m_boxes == told, qPrintable(m_boxes.join("\n--\n")));

    // The pane says what became of it: a mark over what was read, or the
    // editor read-only with the reason in place of the text. Among other
    // texts, under no header of its own, that begins with which text it is.
    const FOLTextEdit *editor = editorOf(view, IDs.at(1));
    QVERIFY(editor);
    const bool combined = view.currentPage() == FOLDocument::CompositePage;
    const QString named = QStringLiteral("The text of \"Crossing\"");
    if (damage == QLatin1String("unreadable") || damage == QLatin1String("gone") ||
        damage == QLatin1String("not rich text") || damage == QLatin1String("empty")) {
        QVERIFY(editor->isReadOnly());
        QVERIFY2(editor->placeholderText().contains(QDir::toNativeSeparators(fileName)),
                 qPrintable(editor->placeholderText()));
        if (combined)
            QVERIFY2(editor->placeholderText().startsWith(named), qPrintable(editor->placeholderText()));
    } else {
        const auto *mark = view.findChild<QLabel *>(view.currentPage() == FOLDocument::CompositePage
                                                        ? QStringLiteral("compositeReadInPartNotice")
                                                        : QStringLiteral("readInPartNotice"));
        QVERIFY(mark);
        QVERIFY(!mark->isHidden());
        QVERIFY2(mark->text().contains(QDir::toNativeSeparators(fileName)), qPrintable(mark->text()));
        if (combined)
            QVERIFY2(mark->text().startsWith(named), qPrintable(mark->text()));
        // Read in part, and kept aside as it was found.
        QCOMPARE(fileBytes(fileName + QStringLiteral(".damaged")), fileBytes(fileName));
    }
}

void tst_ToldOnce::aChangedDamageIsToldAgain_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("boxes"); // told in all, the first reading's one included

    QTest::newRow("cut short, then cut short still") << "cut short"
                                                     << "cut short" << 1;
    QTest::newRow("unreadable, then unreadable still") << "unreadable"
                                                       << "unreadable" << 1;
    QTest::newRow("cut short, then gone") << "cut short"
                                          << "gone" << 2;
    QTest::newRow("unreadable, then gone") << "unreadable"
                                           << "gone" << 2;
    QTest::newRow("gone, then back unreadable") << "gone"
                                                << "unreadable" << 2;
    QTest::newRow("cut short, then unreadable") << "cut short"
                                                << "unreadable" << 2;
}

// The same file read again after what became of it changed (cut short, and
// now gone; unreadable, and now gone) is told again, in the words of the new
// damage; read again as it was, it is not.
void tst_ToldOnce::aChangedDamageIsToldAgain()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, boxes);

    static int projects = 0;
    const QString path = m_dir.filePath(QStringLiteral("Changed-%1.folia").arg(++projects));
    FOLProjectFolderFormat format;
    int ID = -1;
    {
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex scene = model->index(0, 0, model->draftFolderIndex());
        ID = model->identity(scene);
        FOLTextDocument *text = model->textDocument(scene);
        QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn with the mail. ").repeated(30));
        model->releaseDocument(text);
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    const QString fileName = docsPathOf(path).filePath(documentFileName(ID, FOLTextDocument::MainText));
    const QByteArray stored = fileBytes(fileName);
    const auto readable =
        qScopeGuard([&fileName] { QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner); });
    const auto damage = [&](const QString &how) {
        QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
        if (how == QLatin1String("gone"))
            return QFile::remove(fileName);
        if (!writeBytes(fileName, stored.left(stored.size() / 2)))
            return false;
        return how == QLatin1String("cut short") ||
               QFile::setPermissions(fileName, QFileDevice::Permissions());
    };
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    };
    QVERIFY(damage(before));
    m_boxes.clear();

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(ID);
    FOLTextDocument *text = model->textDocument(scene);
    model->releaseDocument(text);
    settle();
    QCOMPARE(m_boxes.size(), 1);

    // Let go by a save, damaged anew, and shown again.
    QVERIFY(model->save(true));
    format.waitForBackgroundWrites();
    settle();
    QVERIFY(damage(after));
    text = model->textDocument(scene);
    model->releaseDocument(text);
    settle();
    QVERIFY2(m_boxes.size() == boxes, qPrintable(m_boxes.join("\n--\n")));
    QVERIFY2(m_boxes.last().contains(QDir::toNativeSeparators(fileName)), qPrintable(m_boxes.last()));
}

QTEST_MAIN(tst_ToldOnce)
#include "tst_toldonce.moc"
