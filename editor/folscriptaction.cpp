#include "folscriptaction.h"

#include "folscriptmode.h"
#include "foltextedit.h"

FOLScriptAction::FOLScriptAction(FOLTextEdit *editor) : QObject(editor), m_editor(editor)
{
    connect(editor->scriptMode(), &FOLScriptMode::update, this, &FOLScriptAction::update);
}

FOLScriptAction::~FOLScriptAction() = default;

bool FOLScriptAction::handleKeyPress(QKeyEvent *)
{
    return false;
}

void FOLScriptAction::applyElement(const QString &name)
{
    if (m_editor && m_editor->scriptMode())
        m_editor->scriptMode()->setCurrentElement(name);
}

void FOLScriptAction::update() {}
