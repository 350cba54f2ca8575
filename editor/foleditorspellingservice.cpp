/*
 * Builds the spelling objects: createHighlighter() constructs one on the document, sets its
 * checker and then passes the document again through setDocument(), while createSpellChecker()
 * hands the project to the checker's constructor.
 */
#include "foleditorspellingservice.h"

#include "folspellchecker.h"
#include "folspellinghighlighter.h"

#include <QTextDocument>

QSyntaxHighlighter *FOLEditorSpellingService::createHighlighter(QTextDocument *document,
                                                                FOLSpellChecker *checker)
{
    auto *highlighter = new FOLSpellingHighlighter(document);
    highlighter->setSpellChecker(checker);
    highlighter->setDocument(document);
    return highlighter;
}

FOLSpellChecker *FOLEditorSpellingService::createSpellChecker(QObject *project)
{
    return new FOLSpellChecker(project);
}
