#include "folscriptelements.h"
#include "folscriptformat.h"
#include "folscriptformatfile.h"
#include "folscriptmode.h"
#include "scriptelement.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList namesOf(const QList<ScriptElement *> &elements)
{
    QStringList names;
    for (const ScriptElement *element : elements)
        names.append(element->name);
    return names;
}

} // namespace

// The scriptwriting state of each editor over the application's one element
// list: switching, the current element, and what one editor's change of the
// list does to the others.
class tst_ScriptMode : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTheLastElementCurrent();
    void switching();
    void currentElementByName();
    void addingAndRemoving();
    void editorsShareOneList();
    void defaultsAndFiles();
    void applicationList();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FOLScriptElements> m_elements;
};

void tst_ScriptMode::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_elements = std::make_unique<FOLScriptElements>(
        std::make_unique<FOLScriptFormatFile>(m_dir->filePath(QStringLiteral("scriptformat.xml"))));
}

void tst_ScriptMode::cleanup()
{
    m_elements.reset();
    m_dir.reset();
}

void tst_ScriptMode::startsWithTheLastElementCurrent()
{
    FOLScriptMode mode(nullptr, m_elements.get());
    QVERIFY(!mode.isEnabled());
    QCOMPARE(namesOf(mode.elements()), QStringList({"Scene Heading", "Action", "Character", "Parenthetical",
                                                    "Dialogue", "Transition", "Shot"}));
    QVERIFY(mode.currentElement());
    QCOMPARE(mode.currentElement()->name, QStringLiteral("Shot"));
}

void tst_ScriptMode::switching()
{
    FOLScriptMode mode(nullptr, m_elements.get());
    QSignalSpy enabled(&mode, &FOLScriptMode::enabledChanged);
    QSignalSpy updates(&mode, &FOLScriptMode::update);

    mode.setEnabled(true);
    QCOMPARE(enabled.size(), 1);
    QCOMPARE(enabled.first().first().toBool(), true);
    QCOMPARE(updates.size(), 1);
    // Switching on forgets the element; the list stays.
    QVERIFY(!mode.currentElement());
    QCOMPARE(mode.elements().size(), 7);

    mode.setCurrentElement(QStringLiteral("Dialogue"));
    mode.setEnabled(true);
    QCOMPARE(enabled.size(), 1);
    QCOMPARE(updates.size(), 1);
    QCOMPARE(mode.currentElement()->name, QStringLiteral("Dialogue"));

    // Switching off keeps it for the next time.
    mode.setEnabled(false);
    QCOMPARE(enabled.size(), 2);
    QCOMPARE(enabled.last().first().toBool(), false);
    QCOMPARE(updates.size(), 2);
    QCOMPARE(mode.currentElement()->name, QStringLiteral("Dialogue"));

    mode.forceUpdate();
    QCOMPARE(updates.size(), 3);
    QCOMPARE(enabled.size(), 2);
}

void tst_ScriptMode::currentElementByName()
{
    FOLScriptMode mode(nullptr, m_elements.get());
    QSignalSpy updates(&mode, &FOLScriptMode::update);
    mode.setCurrentElement(QStringLiteral("General Text"));
    QVERIFY(!mode.currentElement());
    mode.setCurrentElement(QStringLiteral("action"));
    QVERIFY(!mode.currentElement());
    mode.setCurrentElement(QStringLiteral("Action"));
    QCOMPARE(mode.currentElement(), mode.elements().at(1));
    QCOMPARE(updates.size(), 0);

    // Of two elements with one name, the first is chosen.
    auto *second = new ScriptElement(QStringLiteral("Action"));
    mode.addElement(second);
    QCOMPARE(mode.currentElement(), second);
    mode.setCurrentElement(QStringLiteral("Action"));
    QCOMPARE(mode.currentElement(), mode.elements().at(1));
}

void tst_ScriptMode::addingAndRemoving()
{
    FOLScriptMode mode(nullptr, m_elements.get());
    QVERIFY(!m_elements->isChanged() || m_elements->save());
    auto *montage = new ScriptElement(QStringLiteral("Montage"));
    mode.addElement(montage);
    QCOMPARE(mode.currentElement(), montage);
    QCOMPARE(mode.elements().last(), montage);
    QVERIFY(m_elements->isChanged());

    mode.setCurrentElement(QStringLiteral("Action"));
    mode.removeElement(mode.elements().at(0));
    QCOMPARE(mode.currentElement()->name, QStringLiteral("Action"));
    mode.removeElement(mode.currentElement());
    QVERIFY(!mode.currentElement());
    QCOMPARE(namesOf(mode.elements()),
             QStringList({"Character", "Parenthetical", "Dialogue", "Transition", "Shot", "Montage"}));

    ScriptElement stranger(QStringLiteral("Stranger"));
    mode.removeElement(&stranger);
    QCOMPARE(mode.elements().size(), 6);

    // With no elements there is no current element, whatever was chosen.
    while (!mode.elements().isEmpty())
        mode.removeElement(mode.elements().first());
    mode.setCurrentElement(QStringLiteral("Shot"));
    QVERIFY(!mode.currentElement());
}

// Every editor works on the application's one list: a change made through one is
// seen by all, and an editor whose element goes loses it, not the list.
void tst_ScriptMode::editorsShareOneList()
{
    auto first = std::make_unique<FOLScriptMode>(nullptr, m_elements.get());
    auto second = std::make_unique<FOLScriptMode>(nullptr, m_elements.get());
    first->setCurrentElement(QStringLiteral("Dialogue"));
    second->setCurrentElement(QStringLiteral("Dialogue"));
    ScriptElement *dialogue = first->currentElement();
    QCOMPARE(second->currentElement(), dialogue);

    dialogue->allCaps = true;
    m_elements->markChanged();
    QVERIFY(second->currentElement()->allCaps);

    second->removeElement(dialogue);
    QVERIFY(!first->currentElement());
    QVERIFY(!second->currentElement());
    QCOMPARE(first->elements().size(), 6);

    // Built-in elements in one editor: that one takes the last, the other keeps
    // its element by name.
    first->setCurrentElement(QStringLiteral("Action"));
    second->setCurrentElement(QStringLiteral("Character"));
    first->loadDefaultElements();
    QCOMPARE(first->elements().size(), 7);
    QCOMPARE(first->currentElement()->name, QStringLiteral("Shot"));
    QCOMPARE(second->currentElement()->name, QStringLiteral("Character"));
    QCOMPARE(second->currentElement(), second->elements().at(2));

    // The file holds what the last change left, whichever editor goes last.
    first.reset();
    QVERIFY(!m_elements->isChanged());
    const FOLScriptFormat::Result result =
        FOLScriptFormat::read(m_dir->filePath(QStringLiteral("scriptformat.xml")));
    QCOMPARE(result.elements.size(), 7);
    QCOMPARE(result.elements.first(), FOLScriptFormat::defaultElements().first());
    second->removeElement(second->elements().last());
    second.reset();
    QCOMPARE(FOLScriptFormat::read(m_dir->filePath(QStringLiteral("scriptformat.xml"))).elements.size(), 6);
}

void tst_ScriptMode::defaultsAndFiles()
{
    FOLScriptMode mode(nullptr, m_elements.get());
    const QString path = m_dir->filePath(QStringLiteral("mine.xml"));
    mode.removeElement(mode.elements().first());
    QString error;
    QVERIFY(mode.writeScriptFormat(path, &error));
    QVERIFY(error.isEmpty());
    mode.loadDefaultElements();
    QCOMPARE(mode.elements().size(), 7);

    // Reading a file puts its elements in place of the list.
    QVERIFY(mode.readScriptFormat(path, &error));
    QCOMPARE(mode.elements().size(), 6);
    QCOMPARE(mode.currentElement()->name, QStringLiteral("Shot"));

    // A file that is none leaves the list alone.
    QVERIFY(!mode.readScriptFormat(m_dir->filePath(QStringLiteral("missing.xml")), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(mode.elements().size(), 6);
    QVERIFY(!mode.writeScriptFormat(m_dir->filePath(QStringLiteral("no/such/folder.xml")), &error));
}

// Editors made without a list of their own share the application's.
void tst_ScriptMode::applicationList()
{
    FOLScriptMode first;
    FOLScriptMode second;
    QVERIFY(first.sharedElements());
    QCOMPARE(first.sharedElements(), FOLScriptElements::instance());
    QCOMPARE(second.sharedElements(), first.sharedElements());
    QCOMPARE(first.elements(), second.elements());
}

QTEST_MAIN(tst_ScriptMode)
#include "tst_scriptmode.moc"
