#include "../compile/exportanswers.h"
#include "earlierprojects.h"
#include "folboxrecorder.h"
#include "folcollectionmetadata.h"
#include "folcompilecontent.h"
#include "folcompilecontentmodel.h"
#include "folcompiledraft.h"
#include "foldocument.h"
#include "folexportannotations.h"
#include "folexportfiles.h"
#include "folfilebytes.h"
#include "folmessagebox.h"
#include "folmissingdocuments.h"
#include "folmultitextedit.h"
#include "folpostedevents.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folprojectstatistics.h"
#include "folprojecttargets.h"
#include "folsearchindex.h"
#include "folsearchresults.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextstatistics.h"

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
// gone, cut short, or plain text cut short) is one case whatever reads it:
// the search index reads it as the project opens, and the writer is told
// then, once. The readers after that (the editor, the combined text of a
// selection, a compile that asks before it takes it, a compile or an export
// that says it wrote nothing and why, a snapshot that refuses it, the box
// of a copy saved as, a list beside what was counted or found) bring no
// second notice of it: an operation that leaves it out or takes it cut
// still names it in its own words, and a list names it. Every later look at
// the document (the same selection again, the scene alone, another
// selection that holds it, the scene in a copy saved as) brings no box of
// the same damage, and the pane that shows it still says what became of
// it. In both programs.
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
    void theCopysOwnDamageIsTold_data();
    void theCopysOwnDamageIsTold();

private:
    QTemporaryDir m_dir;
    QStringList m_boxes; // the title, a line feed and the text of each box shown
};

namespace {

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
    FOLBoxRecorder::install(&m_boxes);
}

void tst_ToldOnce::cleanup()
{
    FOLFileDialog::setAnswer(nullptr);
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
            for (const char *first : {"editor", "combined text", "compile", "snapshot", "save as",
                                      "nothing compiled", "nothing exported", "no annotations exported",
                                      "text statistics", "project statistics", "targets", "search"}) {
                // A compile or an export of the scene alone writes nothing
                // only when nothing of it could be read.
                const bool leftOut = qstrcmp(damage, "unreadable") == 0 || qstrcmp(damage, "gone") == 0 ||
                                     qstrcmp(damage, "not rich text") == 0 || qstrcmp(damage, "empty") == 0;
                if ((qstrcmp(first, "nothing compiled") == 0 || qstrcmp(first, "nothing exported") == 0) &&
                    !leftOut)
                    continue;
                for (const char *second :
                     {"same selection again", "the scene alone", "another selection", "in a copy"}) {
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
    QString fileName = docsPathOf(path).filePath(documentFileName(IDs.at(1), FOLTextDocument::MainText));
    if (plain) {
        // Plain text the program read whole before, then cut between two
        // letters: every byte left is plain text still.
        QVERIFY(FOLFileBytes::write(fileName, "The ferry left at dawn.\nThe tide was high at noon.\n"));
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
        QVERIFY(FOLFileBytes::write(fileName, "The ferry left at dawn.\nThe tide was hi"));
    } else if (damage == QLatin1String("cut short")) {
        const QByteArray stored = FOLFileBytes::read(fileName);
        QVERIFY(FOLFileBytes::write(fileName, stored.left(stored.size() / 2)));
    } else if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(fileName));
    } else if (damage == QLatin1String("not rich text")) {
        QVERIFY(FOLFileBytes::write(fileName, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
    } else if (damage == QLatin1String("empty")) {
        QVERIFY(FOLFileBytes::write(fileName, QByteArray()));
    } else {
        QVERIFY(QFile::setPermissions(fileName, QFileDevice::Permissions()));
    }
    // The file as the window names it: in the copy, once saved there.
    const QString original = fileName;
    const auto readable =
        qScopeGuard([original] { QFile::setPermissions(original, QFile::ReadOwner | QFile::WriteOwner); });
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
    // File > Save As: the window goes on with the copy, whose box names
    // what it could not take whole.
    const auto saveAs = [&] {
        static int copies = 0;
        const QString copy = m_dir.filePath(QStringLiteral("Copy-%1.folia").arg(++copies));
        const int before = m_boxes.size();
        if (!model->saveAs(copy))
            return false;
        format.waitForBackgroundWrites();
        FOLPostedEvents::settle();
        fileName = docsPathOf(model->path()).filePath(documentFileName(IDs.at(1), FOLTextDocument::MainText));
        return m_boxes.size() == before + 1 &&
               m_boxes.last().contains(QDir::toNativeSeparators(QFileInfo(original).fileName()));
    };
    // What a list beside its counts or finds says, for the readers that
    // name the scene there.
    QString listed;
    const auto labelText = [](const QWidget *window) {
        const auto *label = window->findChild<QLabel *>(QStringLiteral("missingLabel"));
        return label && label->isVisible() ? label->text() : QString();
    };

    // As the project opens, the search index reads the texts that changed
    // since it stored their words: the damaged one is told then, once.
    showAlone(0);
    model->searchIndex()->staleProperties();
    FOLPostedEvents::settle();
    QVERIFY2(m_boxes.size() == 1 && m_boxes.first().contains(QDir::toNativeSeparators(fileName)),
             qPrintable(m_boxes.join("\n--\n")));
    const QStringList opening = m_boxes;

    // The first reader that takes it.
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
    } else if (first == QLatin1String("snapshot")) {
        QVERIFY(!model->takeSnapshot(at(1), QString()));
        // Told as the window tells a snapshot not taken.
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Could Not Take Snapshot."));
        box.setInformativeText(model->snapshotErrors().join(QLatin1Char('\n')));
        FOLMessageBox::run(&box);
    } else if (first == QLatin1String("save as")) {
        QVERIFY2(saveAs(), qPrintable(model->saveErrors().join('\n') + m_boxes.join("\n--\n")));
    } else if (first == QLatin1String("nothing compiled")) {
        // The scene alone chosen on the Content page: nothing of it could
        // be read, and the compile says that it wrote nothing, and why.
        FOLCompileDraft dialog;
        dialog.setProjectModel(model.get());
        FOLCompileContentModel *rows = dialog.contentPage()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            rows->setData(rows->index(row, FOLCompileContentModel::IncludeColumn),
                          row == 1 ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(dialog.compileItems(), QModelIndexList{at(1)});
        dialog.show();
        dialog.accept();
        QVERIFY2(m_boxes.size() == 2 && m_boxes.last().contains(QLatin1String("Nothing was compiled")),
                 qPrintable(m_boxes.join("\n--\n")));
    } else if (first == QLatin1String("nothing exported")) {
        // File > Export of the scene alone.
        FOLExportFiles dialog;
        ExportAnswers::whenShown(&dialog, m_dir.path(), QStringLiteral("Exported"));
        QVERIFY(!dialog.exportItems({at(1)}));
        QVERIFY2(m_boxes.size() == 2 && m_boxes.last().contains(QLatin1String("Nothing was exported")),
                 qPrintable(m_boxes.join("\n--\n")));
    } else if (first == QLatin1String("no annotations exported")) {
        // The scene alone holds none that could be read.
        FOLExportAnnotations dialog;
        ExportAnswers::whenShown(&dialog, m_dir.path(), QStringLiteral("Annotations"));
        QVERIFY(!dialog.exportAnnotations(model.get(), {at(1)}));
        QVERIFY2(m_boxes.size() == 2 && m_boxes.last().contains(QLatin1String("Nothing was exported")),
                 qPrintable(m_boxes.join("\n--\n")));
    } else if (first == QLatin1String("text statistics")) {
        FOLTextStatistics statistics;
        statistics.setSelection({at(0), at(1), at(2)});
        statistics.show();
        QVERIFY(QTest::qWaitForWindowExposed(&statistics));
        listed = labelText(&statistics);
    } else if (first == QLatin1String("project statistics")) {
        FOLCompileDraft compile;
        compile.setProjectModel(model.get());
        FOLProjectStatistics statistics;
        statistics.setCompileDraft(&compile);
        statistics.setSelection({at(1)});
        statistics.show();
        QVERIFY(QTest::qWaitForWindowExposed(&statistics));
        listed = labelText(&statistics);
    } else if (first == QLatin1String("targets")) {
        FOLProjectTargets targets;
        targets.setProjectModel(model.get());
        targets.show();
        QVERIFY(QTest::qWaitForWindowExposed(&targets));
        listed = labelText(&targets);
    } else {
        FOLSearchResults results;
        results.setProjectModel(model.get());
        results.resize(300, 400);
        results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        FOLCollectionMetaData search(CollectionType::RecentSearch);
        search.searchText = QStringLiteral("ferry");
        search.searchOperator = SearchOperator::All;
        search.searchType = SearchType::All;
        search.searchScope = SearchScope::All;
        results.showCollection(search);
        listed = results.notSearchedText();
    }
    FOLPostedEvents::settle();
    const bool lists = first.contains(QLatin1String("statistics")) || first == QLatin1String("targets") ||
                       first == QLatin1String("search");
    const bool shows = first == QLatin1String("editor") || first == QLatin1String("combined text");
    if (lists) {
        // Named in the list, with its file, and told no more.
        QVERIFY2(listed.contains(QDir::toNativeSeparators(fileName)), qPrintable(listed));
        QVERIFY2(m_boxes == opening, qPrintable(m_boxes.join("\n--\n")));
    } else if (shows) {
        // Shown: the pane says what became of it (below), and no box.
        QVERIFY2(m_boxes == opening, qPrintable(m_boxes.join("\n--\n")));
    } else {
        // The operation's own word of what it left out or took cut.
        QVERIFY2(m_boxes.size() == 2 && m_boxes.first() == opening.first(),
                 qPrintable(m_boxes.join("\n--\n")));
        QVERIFY2(m_boxes.last().contains(
                     QDir::toNativeSeparators(first == QLatin1String("save as") ? original : fileName)),
                 qPrintable(m_boxes.last()));
    }
    QStringList told = m_boxes;

    // Another item, then a save: documents no view holds are let go, and
    // read again at the next look.
    showAlone(2);
    FOLPostedEvents::settle();
    QVERIFY(model->save(true));
    format.waitForBackgroundWrites();
    FOLPostedEvents::settle();

    // The second look.
    if (second == QLatin1String("same selection again")) {
        first == QLatin1String("editor") ? showAlone(1) : showTogether({0, 1, 2});
    } else if (second == QLatin1String("the scene alone")) {
        showAlone(1);
    } else if (second == QLatin1String("another selection")) {
        showTogether({1, 2});
    } else {
        // Saved as a copy first: the copy's box names the scene again, as
        // what the copy holds of it; the scene shown there is not told anew.
        QVERIFY2(saveAs(), qPrintable(model->saveErrors().join('\n') + m_boxes.join("\n--\n")));
        told = m_boxes;
        showAlone(1);
    }
    FOLPostedEvents::settle();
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
        QCOMPARE(FOLFileBytes::read(fileName + QStringLiteral(".damaged")), FOLFileBytes::read(fileName));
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
    const QByteArray stored = FOLFileBytes::read(fileName);
    const auto readable =
        qScopeGuard([&fileName] { QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner); });
    const auto damage = [&](const QString &how) {
        QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
        if (how == QLatin1String("gone"))
            return QFile::remove(fileName);
        if (!FOLFileBytes::write(fileName, stored.left(stored.size() / 2)))
            return false;
        return how == QLatin1String("cut short") ||
               QFile::setPermissions(fileName, QFileDevice::Permissions());
    };
    QVERIFY(damage(before));
    m_boxes.clear();

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex scene = model->indexForIdentity(ID);
    FOLTextDocument *text = model->textDocument(scene);
    model->releaseDocument(text);
    FOLPostedEvents::settle();
    QCOMPARE(m_boxes.size(), 1);

    // Let go by a save, damaged anew, and shown again.
    QVERIFY(model->save(true));
    format.waitForBackgroundWrites();
    FOLPostedEvents::settle();
    QVERIFY(damage(after));
    text = model->textDocument(scene);
    model->releaseDocument(text);
    FOLPostedEvents::settle();
    QVERIFY2(m_boxes.size() == boxes, qPrintable(m_boxes.join("\n--\n")));
    QVERIFY2(m_boxes.last().contains(QDir::toNativeSeparators(fileName)), qPrintable(m_boxes.last()));
}

void tst_ToldOnce::theCopysOwnDamageIsTold_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("before"); // the damage read, and told, before the project is saved as a copy
    QTest::addColumn<QString>("after");  // what becomes of the copy's file then
    QTest::addColumn<bool>("toldAgain");

    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, cut short, copied as it was", program) << earlier << "cut short"
                                                                  << "as copied" << false;
        QTest::addRow("%s, unreadable, missing from the copy", program) << earlier << "unreadable"
                                                                        << "as copied" << false;
        QTest::addRow("%s, gone, missing from the copy", program) << earlier << "gone"
                                                                  << "as copied" << false;
        QTest::addRow("%s, cut short, then gone from the copy", program) << earlier << "cut short"
                                                                         << "gone" << true;
        QTest::addRow("%s, cut short, then unreadable in the copy", program) << earlier << "cut short"
                                                                             << "unreadable" << true;
        QTest::addRow("%s, gone, then put back cut short in the copy", program) << earlier << "gone"
                                                                                << "cut short" << true;
        QTest::addRow("%s, unreadable, then put back unreadable in the copy", program)
            << earlier << "unreadable"
            << "unreadable" << true;
        QTest::addRow("%s, whole, then cut short in the copy", program) << earlier << "whole"
                                                                        << "cut short" << true;
        QTest::addRow("%s, whole, then gone from the copy", program) << earlier << "whole"
                                                                     << "gone" << true;
    }
}

// The record of what the writer was told follows the window to the copy
// saved as, and no further: damage the copy's file comes to have of its
// own is told when that file is read, once.
void tst_ToldOnce::theCopysOwnDamageIsTold()
{
    QFETCH(bool, earlier);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, toldAgain);

    useEarlierProjects(earlier);
    static int projects = 0;
    const QString path = m_dir.filePath(QStringLiteral("Copied-%1.folia").arg(++projects));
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
    const QString original = docsPathOf(path).filePath(documentFileName(ID, FOLTextDocument::MainText));
    const QByteArray stored = FOLFileBytes::read(original);
    QString copyFile;
    const auto readable = qScopeGuard([&] {
        for (const QString &file : {original, copyFile})
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    });
    const auto damage = [&](const QString &fileName, const QString &how) {
        QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner);
        if (how == QLatin1String("gone"))
            return QFile::remove(fileName);
        if (!FOLFileBytes::write(fileName, stored.left(stored.size() / 2)))
            return false;
        return how == QLatin1String("cut short") ||
               QFile::setPermissions(fileName, QFileDevice::Permissions());
    };
    if (before != QLatin1String("whole"))
        QVERIFY(damage(original, before));
    m_boxes.clear();

    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const auto look = [&] {
        FOLTextDocument *text = model->textDocument(model->indexForIdentity(ID));
        model->releaseDocument(text);
        FOLPostedEvents::settle();
    };
    look();
    QCOMPARE(m_boxes.size(), before == QLatin1String("whole") ? 0 : 1);

    // Let go by a save, then saved as a copy: its box names the damaged
    // file, and the window goes on with the copy.
    QVERIFY(model->save(true));
    format.waitForBackgroundWrites();
    FOLPostedEvents::settle();
    const QString copy = m_dir.filePath(QStringLiteral("Copied-%1-copy.folia").arg(projects));
    QVERIFY2(model->saveAs(copy), qPrintable(model->saveErrors().join('\n')));
    format.waitForBackgroundWrites();
    FOLPostedEvents::settle();
    QCOMPARE(m_boxes.size(), before == QLatin1String("whole") ? 0 : 2);
    const int told = m_boxes.size();
    copyFile = docsPathOf(model->path()).filePath(documentFileName(ID, FOLTextDocument::MainText));
    QVERIFY(copyFile != original);

    if (after != QLatin1String("as copied"))
        QVERIFY(damage(copyFile, after));
    look();
    QVERIFY2(m_boxes.size() == told + (toldAgain ? 1 : 0), qPrintable(m_boxes.join("\n--\n")));
    if (toldAgain)
        QVERIFY2(m_boxes.last().contains(QDir::toNativeSeparators(copyFile)), qPrintable(m_boxes.last()));
    // Read once more as it is: told no more.
    QVERIFY(model->save(true));
    format.waitForBackgroundWrites();
    FOLPostedEvents::settle();
    look();
    QVERIFY2(m_boxes.size() == told + (toldAgain ? 1 : 0), qPrintable(m_boxes.join("\n--\n")));
}

QTEST_MAIN(tst_ToldOnce)
#include "tst_toldonce.moc"
