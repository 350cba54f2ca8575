#ifndef FOLMESSAGEBOX_H
#define FOLMESSAGEBOX_H

#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <functional>

// The program's shared warnings and questions about a project, a folder, a
// file, a compile preset or a preferences file, so that every part of the
// program words the same situation the same way. Each operation shows a
// modal box and returns the button that closed it. An operation that has no
// text for the kind shows nothing and returns Cancel.
//
// Every box is built here and then either run or handed to the answer a test
// installed, which reads the box and answers in the user's place.
class FOLMessageBox : public QObject
{
    Q_OBJECT
public:
    // What a box speaks of, and so how the path or name is shown.
    enum Kind {
        Project = 0,                 // the project's name; its absolute path
        Directory = 1,               // the folder's name; its absolute path
        File = 2,                    // the file name; its absolute path
        CompileSettings = 3,         // a preset's name, as given
        ExportedCompileSettings = 4, // an exported preset file
        ApplicationSettings = 5      // a preferences file
    };
    Q_ENUM(Kind)

    using Buttons = QMessageBox::StandardButtons;
    using Button = QMessageBox::StandardButton;

    // Questions: callers offer Yes and No and go on only on Yes.
    static Button alreadyExists(QWidget *parent, Kind kind, const QString &path, Buttons buttons,
                                Button defaultButton = QMessageBox::NoButton);
    static Button confirmRemove(QWidget *parent, Kind kind, const QString &path, Buttons buttons,
                                Button defaultButton = QMessageBox::NoButton);
    static Button confirmReset(QWidget *parent, Kind kind, Buttons buttons,
                               Button defaultButton = QMessageBox::NoButton);

    // Failures: callers offer Ok.
    static Button couldNotCreate(QWidget *parent, Kind kind, const QString &path, Buttons buttons,
                                 Button defaultButton = QMessageBox::NoButton);
    static Button couldNotSave(QWidget *parent, Kind kind, const QString &path, Buttons buttons,
                               Button defaultButton = QMessageBox::NoButton);
    static Button couldNotRead(QWidget *parent, Kind kind, const QString &path, Buttons buttons,
                               Button defaultButton = QMessageBox::NoButton);
    // One box for several files: it names every one of them, the first few
    // in its text and all in its details when there are many. One path gives
    // the box of couldNotRead. reasons, when given, says for each path (in
    // the same order) why, as the end of a sentence.
    static Button couldNotReadFiles(QWidget *parent, const QStringList &paths, Buttons buttons,
                                    Button defaultButton = QMessageBox::NoButton,
                                    const QStringList &reasons = QStringList());
    static Button couldNotRemove(QWidget *parent, Kind kind, const QString &path, Buttons buttons,
                                 Button defaultButton = QMessageBox::NoButton);

    // The same failures, saying why: reasons holds one "<file>: <the system's
    // error>" line for each thing that failed, shown under the box's text.
    static Button couldNotCreate(QWidget *parent, Kind kind, const QString &path, const QStringList &reasons,
                                 Buttons buttons, Button defaultButton = QMessageBox::NoButton);
    static Button couldNotSave(QWidget *parent, Kind kind, const QString &path, const QStringList &reasons,
                               Buttons buttons, Button defaultButton = QMessageBox::NoButton);
    static Button projectIncompatible(QWidget *parent, Kind kind, const QString &path, Buttons buttons,
                                      Button defaultButton = QMessageBox::NoButton);
    static Button projectNeedsNewerVersion(QWidget *parent, Kind kind, const QString &path, Buttons buttons,
                                           Button defaultButton = QMessageBox::NoButton);
    // A refusal worded by the caller: a critical box with the title, the
    // text and the informative text given, and an OK button.
    static void refuse(QWidget *parent, const QString &title, const QString &text,
                       const QString &informativeText);

    // A report the program goes on without waiting for (say, a dictionary that
    // could not be loaded while a project opens): shows a box with the title,
    // the text and an OK button, without blocking, and returns at once.
    // Shown before the writer has acted in the window it belongs to (as a
    // project opens), or as the answer to a key or click of the writer's
    // (shown while it is handled, or later with answersTheWriter), the box
    // comes up on top with the keyboard, so that the key the writer presses
    // to close it closes it; a click in the window beside it goes on working
    // there, and the window keeps what is chosen in it. Shown of anything
    // else once the writer has acted in the window (a reader of the
    // program's own, while the writer types), it leaves the keyboard and the
    // window's selection as they are. While a modal dialog is up, the box
    // opens modal over it and takes the clicks and keys until it is closed;
    // a modal dialog opened while the box is up takes it along, on top of
    // it, its button answered with a click while the keys stay with the
    // dialog. An installed answer receives it like any other box. Returns
    // the box on screen (it deletes itself once closed), or null when none
    // is shown.
    static QMessageBox *notify(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                               const QString &text, bool answersTheWriter = false);
    // Brings a box notify() showed up on top with the keyboard, now that
    // it tells the answer to a key or click of the writer's too (a notice
    // that joined it); over a modal dialog that is not its own, it stays
    // where it is.
    static void answerWith(QMessageBox *box);
    // The same for a report of something the writer did not start just then
    // (a save that ends in the background): the box comes up beside the
    // window the writer types in without taking the keyboard from it, so
    // that no key meant for the text presses its button; the writer closes
    // it with a click on its button, which leaves the keyboard where it was.
    // Over a modal dialog it stands over that dialog, still without the
    // keyboard.
    static QMessageBox *notifyAside(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                    const QString &text);

    // The project file at path could not be read and the project was opened
    // from a copy of it (its file name in copyName). damagedPath, when not
    // empty, is where the unreadable file was kept; gathered documents that
    // the copy does not list were put into the Research folder gatheredIn.
    // The caller offers Ok.
    static Button projectRecovered(QWidget *parent, const QString &path, const QString &copyName,
                                   const QString &damagedPath, int gathered, const QString &gatheredIn,
                                   Buttons buttons);

    // The project at path holds more than one project file: it was opened
    // from usedFile, and the others (file paths) were left as they are. The
    // caller offers Ok.
    static Button otherProjectFiles(QWidget *parent, const QString &path, const QString &usedFile,
                                    const QStringList &others, Buttons buttons);

    // The window title of a box whose text is a heading ("Could Not
    // Duplicate."): that heading without its closing stop, so that the
    // box is not titled with the program's name alone.
    static QString titleFor(const QString &heading);

    // From now on hands every box, fully built, to this function instead of
    // running it, and returns its answer; an empty function brings the boxes
    // back. For tests.
    using Answer = std::function<Button(QMessageBox *box)>;
    static void setAnswer(Answer answer);

    // Runs a box built elsewhere (a question with buttons of its own) the
    // same way: modally, or handed to the installed answer. However many
    // files or documents its text names, a box run here stands wholly on the
    // screen with its buttons, its list scrolling past the screen's height.
    // A box with buttons of its own tells which one closed it through
    // clickedButton(); an answer that presses one clicks it.
    static Button run(QMessageBox *box);

    FOLMessageBox() = delete;
};

#endif // FOLMESSAGEBOX_H
