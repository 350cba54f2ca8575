#ifndef FOLFILEDIALOG_H
#define FOLFILEDIALOG_H

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Asks the user for files. Everything in the program that opens a file dialog asks
// through here, so that a test can answer in the user's place instead of waiting for
// a person.
class FOLFileDialog
{
public:
    enum Kind {
        OpenFiles,         // existing files, any number
        OpenFile,          // one existing file
        SaveFile,          // a file to write, existing or not
        ExistingDirectory, // an existing folder
    };
    // What the program asked for.
    struct Request
    {
        Kind kind = OpenFiles;
        QWidget *parent = nullptr;
        QString caption;
        QString directory;
        QString filter;
        QFileDialog::Options options;
    };
    using Answer = std::function<QStringList(const Request &request)>;

    // Each request's directory is where the dialog opens: a folder, or for a
    // save dialog a folder and the name it proposes. The program passes
    // folders that may be gone (the Documents folder of a new account, a
    // project moved away); Qt's dialog then takes the missing folder's name
    // for the name of the file. So the dialog opens in the nearest folder
    // that exists, and keeps a name only where one belongs: the file name a
    // save dialog proposes, an existing file an open dialog selects.
    static QString startingPoint(Kind kind, const QString &directory);
    // Where a dialog opens when the program has no better place: the
    // Documents folder when it exists, else the home folder.
    static QString documentsFolder();

    // The paths chosen, in the dialog's order; empty when the user cancelled.
    // Every dialog starts at startingPoint() of the directory given.
    static QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &directory,
                                        const QString &filter = QString());
    // The path chosen; empty when the user cancelled.
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &directory,
                                   const QString &filter = QString());
    // The path chosen; empty when the user cancelled. The dialog asks before an
    // existing file is chosen, unless the options say DontConfirmOverwrite (for
    // callers that add a suffix to the name and ask about the final file).
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                   const QString &filter = QString(),
                                   QFileDialog::Options options = QFileDialog::Options());
    // The folder chosen; empty when the user cancelled.
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &directory,
                                        QFileDialog::Options options = QFileDialog::ShowDirsOnly);

    // From now on answers every request with this function instead of the dialog; an
    // empty function brings the dialog back. For tests.
    static void setAnswer(Answer answer);

    FOLFileDialog() = delete;
};

#endif // FOLFILEDIALOG_H
