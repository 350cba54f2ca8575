#ifndef FOLSPELLINGSERVICE_H
#define FOLSPELLINGSERVICE_H

class FOLSpellChecker;
class QObject;
class QSyntaxHighlighter;
class QTextDocument;

// Spell checking as text documents and project models use it. It comes from
// the editor, which stands above them: the program installs the editor's
// service when it starts. Without one, documents carry no highlighter and
// projects no spell checker; everything else works alike.
class FOLSpellingService
{
public:
    virtual ~FOLSpellingService();

    // A highlighter that is a child of document and works on it, following
    // checker (null: it marks nothing until it is given one).
    virtual QSyntaxHighlighter *createHighlighter(QTextDocument *document, FOLSpellChecker *checker) = 0;
    // The spell checker of one project, a child of project.
    virtual FOLSpellChecker *createSpellChecker(QObject *project) = 0;

    // The installed service, or null.
    static FOLSpellingService *instance();
    // Installs service (null: none); the caller keeps it alive while installed.
    static void install(FOLSpellingService *service);

protected:
    FOLSpellingService() = default;
};

#endif // FOLSPELLINGSERVICE_H
