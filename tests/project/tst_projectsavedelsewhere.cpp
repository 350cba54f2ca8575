#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "saveleftovers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <functional>
#include <memory>

// Two programs with one project open (the second was warned that the
// project is open, and opened it all the same): a save of either never
// drops unseen what the other saved since it read the project.
class tst_ProjectSavedElsewhere : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void whatTheOtherSavedStays_data();
    void whatTheOtherSavedStays();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_boxes;
};

namespace {

// Every item's text in the project, whatever its place.
QStringList textsOf(FOLProjectModel *model)
{
    QStringList texts;
    const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const QString text = model->plainText(index);
            if (!text.isEmpty())
                texts << text;
            walk(index);
        }
    };
    walk(QModelIndex());
    texts.sort();
    return texts;
}

void typeInScene(FOLProjectModel *model, const QString &text)
{
    FOLTextDocument *document = model->textDocument(model->indexForIdentity(3));
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    model->releaseDocument(document);
}

} // namespace

void tst_ProjectSavedElsewhere::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxes << box->windowTitle() + QLatin1Char('\n') + box->text();
        return QMessageBox::Ok;
    });
}

void tst_ProjectSavedElsewhere::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    m_dir.reset();
}

void tst_ProjectSavedElsewhere::whatTheOtherSavedStays_data()
{
    QTest::addColumn<bool>("inBackground"); // Ctrl+S and the autosave; else as quitting saves
    QTest::addColumn<QString>("other");     // what the other program did
    QTest::addColumn<bool>("told");

    for (const bool inBackground : {false, true}) {
        const char *how = inBackground ? "in the background" : "at once";
        QTest::addRow("an item added and saved by the other, saved %s", how)
            << inBackground << "added an item" << true;
        QTest::addRow("a title changed and saved by the other, saved %s", how)
            << inBackground << "changed a title" << true;
        QTest::addRow("the other opened and saved nothing, saved %s", how)
            << inBackground << "nothing" << false;
        QTest::addRow("this program saved as a copy and then again, saved %s", how)
            << inBackground << "Save As here" << false;
    }
}

void tst_ProjectSavedElsewhere::whatTheOtherSavedStays()
{
    QFETCH(bool, inBackground);
    QFETCH(QString, other);
    QFETCH(bool, told);
    QString path = m_dir->filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat firstFormat;
    std::unique_ptr<FOLProjectModel> first(firstFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(first);
    typeInScene(first.get(), QStringLiteral("First words."));
    QVERIFY(saveToTheEnd(first.get(), inBackground));
    // A save that follows its own compares with what it wrote itself.
    typeInScene(first.get(), QStringLiteral(" More."));
    first->setTitle(first->indexForIdentity(3), QStringLiteral("Scene"));
    QVERIFY(saveToTheEnd(first.get(), inBackground));

    FOLProjectFolderFormat secondFormat;
    std::unique_ptr<FOLProjectModel> second(secondFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(second);
    if (other == QLatin1String("added an item")) {
        const QModelIndex draft = second->draftFolderIndex();
        QVERIFY(second->insertRows(second->rowCount(draft), 1, draft));
        const QModelIndex added = second->index(second->rowCount(draft) - 1, 0, draft);
        second->setTitle(added, QStringLiteral("From the other"));
        FOLTextDocument *document = second->textDocument(added);
        QTextCursor(document).insertText(QStringLiteral("Their words."));
        second->releaseDocument(document);
        QVERIFY(second->save(true));
    } else if (other == QLatin1String("changed a title")) {
        second->setTitle(second->indexForIdentity(3), QStringLiteral("Their title"));
        QVERIFY(second->save(true));
    } else if (other == QLatin1String("Save As here")) {
        path = m_dir->filePath(QStringLiteral("Copy.folia"));
        QVERIFY(first->saveAs(path));
    }
    const QByteArray theirs = [&] {
        QFile file(QDir(path).filePath(QStringLiteral("project.foliax")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(!theirs.isEmpty());

    // The first program saves a change of its own.
    first->setTitle(first->indexForIdentity(3), QStringLiteral("Our title"));
    typeInScene(first.get(), QStringLiteral(" Ours."));
    QVERIFY(saveToTheEnd(first.get(), inBackground));

    const QString kept = QDir(path).filePath(QStringLiteral("project.foliax.other"));
    if (!told) {
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join('\n')));
        QVERIFY(!QFile::exists(kept));
    } else {
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.first().startsWith(
                     QStringLiteral("Project Changed by Another Program\nThe project file ")),
                 qPrintable(m_boxes.first()));
        QVERIFY2(m_boxes.first().contains(QDir::toNativeSeparators(kept)), qPrintable(m_boxes.first()));
        // The other program's version, byte for byte.
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), theirs);
        // A second save, with nothing new from the other, asks nothing more.
        typeInScene(first.get(), QStringLiteral(" Again."));
        QVERIFY(saveToTheEnd(first.get(), inBackground));
        QCOMPARE(m_boxes.size(), 1);
    }

    // Opened again, the project holds what both saved.
    second.reset();
    first.reset();
    FOLProjectFolderFormat again;
    std::unique_ptr<FOLProjectModel> opened(again.openProjectFolder(path, QString(), nullptr));
    QVERIFY(opened);
    const QStringList texts = textsOf(opened.get());
    QVERIFY2(texts.filter(QStringLiteral("First words. More. Ours.")).size() == 1,
             qPrintable(texts.join('|')));
    if (other == QLatin1String("added an item"))
        QVERIFY2(texts.contains(QStringLiteral("Their words.")), qPrintable(texts.join('|')));
    QCOMPARE(opened->indexForIdentity(3).data().toString(), QStringLiteral("Our title"));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_ProjectSavedElsewhere test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_projectsavedelsewhere.moc"
