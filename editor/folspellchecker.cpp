#include "folspellchecker.h"

FOLSpellChecker::FOLSpellChecker(QObject *parent) : QObject(parent) {}

FOLSpellChecker::~FOLSpellChecker() = default;
