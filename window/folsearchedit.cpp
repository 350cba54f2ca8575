#include "folsearchedit.h"

#include "folcollectionmetadata.h"

FOLSearchEdit::FOLSearchEdit(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("searchEdit"));
    setPlaceholderText(tr("Search"));
    setClearButtonEnabled(true);
    setMaximumWidth(220);
}

FOLSearchEdit::~FOLSearchEdit() = default;
