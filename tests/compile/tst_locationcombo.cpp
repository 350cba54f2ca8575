/*
 * Drives a location combo box through its list of standard folders and its browse step, checking
 * item count, item text and the resulting folder. The folders are created once under the home
 * folder, before the first test. Each browsing test first registers an answer that stands in for
 * the folder dialog, then calls the combo and compares its state; the answer also records the
 * request it was given. The last test deletes the documents folder, so the others have to run
 * before it.
 */
#include "folfiledialog.h"
#include "follocationcombo.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

// The destination-folder choice of the export, backup and new-project dialogs,
// with the folder dialog answered in the user's place.
class tst_LocationCombo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void standardFoldersComeFirst();
    void browsing_data();
    void browsing();
    void browsingAgainReplacesTheBrowsedFolder();
    void cancellingChangesNothing();
    // Removes the documents folder: runs last.
    void aMissingDocumentsFolderIsNotProposed();

private:
    void answer(const QString &folder);

    QString m_home;
    QString m_documents;
    QString m_desktop;
    // Filled by the callback that answer() registers and not reset between tests, so it is only
    // meaningful after a browse() in the same test.
    FOLFileDialog::Request m_lastRequest;
};

void tst_LocationCombo::initTestCase()
{
    m_home = QDir::homePath();
    m_documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The browsing rows give their folders relative to home and expect labels such as "Home -
    // Other", so the documents folder has to lie inside it.
    QVERIFY(m_documents.startsWith(m_home + '/'));
    for (const QString &folder :
         {m_documents + "/Books/Novel", m_documents + "2", m_desktop, m_home + "/Other"})
        QVERIFY(QDir().mkpath(folder));
}

void tst_LocationCombo::cleanup()
{
    // The callback is set statically and captures this, so it would otherwise stay in place for
    // the next test.
    FOLFileDialog::setAnswer(nullptr);
}

void tst_LocationCombo::answer(const QString &folder)
{
    // The folder is captured by value because the callback runs later, inside browse(). The
    // request is stored before the answer is chosen, so a cancelled dialog, given as an empty
    // list, can be examined too.
    FOLFileDialog::setAnswer([this, folder](const FOLFileDialog::Request &request) {
        m_lastRequest = request;
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    });
}

void tst_LocationCombo::standardFoldersComeFirst()
{
    FOLLocationCombo combo;
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(0), QStringLiteral("Documents"));
    QCOMPARE(combo.itemText(1), QStringLiteral("Desktop"));
    QCOMPARE(combo.itemText(2), QStringLiteral("Home"));
    QCOMPARE(combo.itemData(0).toInt(), int(QStandardPaths::DocumentsLocation));
    QCOMPARE(combo.currentLocation(), m_documents);
    combo.setCurrentIndex(2);
    QCOMPARE(combo.currentLocation(), m_home);
}

void tst_LocationCombo::browsing_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("a folder inside Documents") << "Documents/Books/Novel" << 5 << "Documents - Books/Novel";
    QTest::newRow("the Desktop itself is the standard item") << "Desktop" << 3 << "Desktop";
    QTest::newRow("a folder in the home folder") << "Other" << 5 << "Home - Other";
    // The path begins with the characters of the documents path but is a sibling folder, so a
    // plain prefix comparison would label it wrongly.
    QTest::newRow("a name that only begins like Documents") << "Documents2" << 5 << "Home - Documents2";
    QTest::newRow("outside the home folder") << "/" << 5 << "/";
}

void tst_LocationCombo::browsing()
{
    QFETCH(QString, chosen);
    QFETCH(int, count);
    QFETCH(QString, text);

    const QString folder = QDir::isAbsolutePath(chosen) ? chosen : QDir(m_home).filePath(chosen);
    answer(folder);
    FOLLocationCombo combo;
    // Home is not the default choice, so the directory check below shows that the dialog starts
    // from the current item.
    combo.setCurrentIndex(2);
    combo.browse();
    QCOMPARE(m_lastRequest.kind, FOLFileDialog::ExistingDirectory);
    QCOMPARE(m_lastRequest.directory, m_home);
    QCOMPARE(m_lastRequest.caption, QStringLiteral("Location"));
    QCOMPARE(combo.count(), count);
    QCOMPARE(combo.currentText(), text);
    QCOMPARE(combo.currentLocation(), QDir::cleanPath(folder));
}

void tst_LocationCombo::browsingAgainReplacesTheBrowsedFolder()
{
    FOLLocationCombo combo;
    answer(m_documents + "/Books");
    combo.browse();
    answer(m_home + "/Other");
    combo.browse();
    // Still 5 and not 7: the second browsed folder took the place of the first.
    QCOMPARE(combo.count(), 5);
    QCOMPARE(combo.itemText(0), QStringLiteral("Home - Other"));
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.currentLocation(), m_home + "/Other");

    // Choosing a standard folder keeps the browsed one in the list.
    answer(m_documents);
    combo.browse();
    QCOMPARE(combo.count(), 5);
    QCOMPARE(combo.currentText(), QStringLiteral("Documents"));
    QCOMPARE(combo.itemText(0), QStringLiteral("Home - Other"));
}

void tst_LocationCombo::cancellingChangesNothing()
{
    FOLLocationCombo combo;
    // An index other than the initial 0, so that a fall back to the default would be noticed.
    combo.setCurrentIndex(1);
    answer(QString());
    combo.browse();
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentIndex(), 1);
}

// A dialog started in a missing folder would offer its name as the file name
// (or an export would make the folder): the home folder stands in for it.
void tst_LocationCombo::aMissingDocumentsFolderIsNotProposed()
{
    QCOMPARE(FOLLocationCombo::proposedFolder(), m_documents);
    QVERIFY(QDir(m_documents).removeRecursively());
    QCOMPARE(FOLLocationCombo::proposedFolder(), m_home);
    FOLLocationCombo combo;
    // The list keeps its three items; only the initial choice moves from Documents to Home.
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentText(), QStringLiteral("Home"));
    QCOMPARE(combo.currentLocation(), m_home);
    answer(QString());
    combo.browse();
    QCOMPARE(m_lastRequest.directory, m_home);
}

QTEST_MAIN(tst_LocationCombo)
#include "tst_locationcombo.moc"
