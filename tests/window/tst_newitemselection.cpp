#include "../project/binderfixture.h"
#include "folbinder.h"
#include "folselection.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <memory>

// A new text or folder asked for from the keyboard ends up the one selected
// binder item, ready for its title, whatever keys of the shortcut are still
// held when the binder selects it.
class tst_NewItemSelection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newItemIsSelected_data();
    void newItemIsSelected();

private:
    std::unique_ptr<BinderFixture> m_fixture;
    std::unique_ptr<QWidget> m_window;
    FOLBinder *m_binder = nullptr;
};

void tst_NewItemSelection::init()
{
    m_fixture = std::make_unique<BinderFixture>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 400);
    m_binder = new FOLBinder(m_window.get());
    m_binder->setProjectModel(m_fixture->model.get());
    m_binder->resize(300, 400);
    m_window->show();
}

void tst_NewItemSelection::cleanup()
{
    // Let go of whatever the row held, so the next row starts with no keys down.
    QTest::keyRelease(m_binder->treeView(), Qt::Key_Shift, Qt::NoModifier);
    m_window.reset();
    m_fixture.reset();
}

void tst_NewItemSelection::newItemIsSelected_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("held");
    QTest::addColumn<bool>("folder");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("text, from the menu") << Qt::Key_unknown << none << false;
    QTest::newRow("folder, from the menu") << Qt::Key_unknown << none << true;
    QTest::newRow("text, Ctrl still down")
        << Qt::Key_Control << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("folder, Ctrl+Alt still down")
        << Qt::Key_Alt << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << true;
    QTest::newRow("folder, Shift still down")
        << Qt::Key_Shift << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
}

void tst_NewItemSelection::newItemIsSelected()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, held);
    QFETCH(bool, folder);

    m_binder->setExpanded(m_fixture->at(0), true);
    m_binder->setExpanded(m_fixture->at(10), true);
    // The writer picked a scene and an earlier one stays the anchor of a Shift range.
    m_binder->selectProjectItem(m_fixture->at(12));
    m_binder->selectProjectItem(m_fixture->at(14));
    if (key != Qt::Key_unknown)
        QTest::keyPress(m_binder->treeView(), key, held);
    QCOMPARE(QApplication::keyboardModifiers(), held);

    FOLSelection *selection = m_binder->selection();
    QVERIFY(selection);
    const QModelIndex made = folder ? selection->createNewFolder() : selection->createNewText();
    QVERIFY(made.isValid());

    QCOMPARE(m_binder->selectedIndexes(), QModelIndexList{made});
    QCOMPARE(m_binder->treeView()->currentIndex(), made);
    // Its title is open for typing.
    QVERIFY(m_binder->treeView()->viewport()->findChild<QLineEdit *>());
}

QTEST_MAIN(tst_NewItemSelection)
#include "tst_newitemselection.moc"
