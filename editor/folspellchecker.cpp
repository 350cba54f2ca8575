#include "folspellchecker.h"

FOLSpellChecker::FOLSpellChecker(QObject *parent) : QObject(parent) {}

FOLSpellChecker::~FOLSpellChecker() = default;

MisspellingRange FOLSpellChecker::misspellingAt(int, QTextDocument *)
{
    return MisspellingRange();
}

QStringList FOLSpellChecker::suggestions(const QString &)
{
    return QStringList();
}
