#ifndef FOLEDITORSPELLINGSERVICE_H
#define FOLEDITORSPELLINGSERVICE_H

#include "folspellingservice.h"

// The editor's spelling for the documents and projects below it: each
// document gets a FOLSpellingHighlighter, each project a FOLSpellChecker.
class FOLEditorSpellingService : public FOLSpellingService
{
public:
    QSyntaxHighlighter *createHighlighter(QTextDocument *document, FOLSpellChecker *checker) override;
    FOLSpellChecker *createSpellChecker(QObject *project) override;
};

#endif // FOLEDITORSPELLINGSERVICE_H
