#include "foleditor.h"

FOLEditor::FOLEditor(QWidget *parent) : MiniSplitter(parent)
{
    setObjectName(QStringLiteral("splitEditor"));
}

FOLEditor::~FOLEditor() = default;
