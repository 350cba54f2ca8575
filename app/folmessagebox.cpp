#include "folmessagebox.h"

#include "folboxonscreen.h"
#include "folnoticekeyboard.h"
#include "folnoticeovermodal.h"
#include "foltrace.h"
#include "folwriterinput.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace {

// The texts of one operation for one kind; informative may be null.
struct Texts
{
    int kind;
    const char *text;
    const char *informative;
};

template <int N> const Texts *findTexts(const Texts (&table)[N], int kind)
{
    for (const Texts &texts : table) {
        if (texts.kind == kind)
            return &texts;
    }
    return nullptr;
}

const Texts alreadyExistsTexts[] = {
    {FOLMessageBox::Project, QT_TRANSLATE_NOOP("FOLMessageBox", "Project %1 Already Exists. Continue?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "The project at %1 already exists. If you continue this project will "
                                        "be overwritten. Continue?")},
    {FOLMessageBox::Directory, QT_TRANSLATE_NOOP("FOLMessageBox", "Directory %1 Already Exists. Continue?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "The directory at %1 already exists. If you continue this directory "
                                        "will be overwritten. Continue?")},
    {FOLMessageBox::File, QT_TRANSLATE_NOOP("FOLMessageBox", "File %1 Already Exists.  Continue?"),
     QT_TRANSLATE_NOOP(
         "FOLMessageBox",
         "The file at %1 already exists. If you continue this file will be overwritten. Continue?")},
    {FOLMessageBox::CompileSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Compile Settings %1 Already Exists. Continue?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Compile settings with the name %1 already exists. If you continue "
                                        "these settings will be overwritten. Continue?")},
    {FOLMessageBox::ExportedCompileSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Compile Settings %1 Already Exists. Continue?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Exported compile settings at %1 already exists. If you continue "
                                        "these settings will be overwritten. Continue?")},
    {FOLMessageBox::ApplicationSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Application Settings %1 Already Exists. Continue?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Application settings at %1 already exists. If you continue these "
                                        "settings will be overwritten. Continue?")},
};

const Texts confirmRemoveTexts[] = {
    {FOLMessageBox::Project, QT_TRANSLATE_NOOP("FOLMessageBox", "Remove Project %1?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Remove project at %1?")},
    {FOLMessageBox::Directory, QT_TRANSLATE_NOOP("FOLMessageBox", "Remove Directory %1?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Remove directory at %1?")},
    {FOLMessageBox::File, QT_TRANSLATE_NOOP("FOLMessageBox", "Remove File %1?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Remove file at %1?")},
    {FOLMessageBox::CompileSettings, QT_TRANSLATE_NOOP("FOLMessageBox", "Remove Compile Settings %1?"),
     nullptr},
    {FOLMessageBox::ExportedCompileSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Remove Exported Compile Settings %1?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Remove exported compile settings at %1?")},
    {FOLMessageBox::ApplicationSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Remove Application Settings %1?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Remove application settings at %1?")},
};

const char *const resetInformative = QT_TRANSLATE_NOOP(
    "FOLMessageBox",
    "This action will reset your settings to the default values and cannot be undone. Continue?");

const Texts confirmResetTexts[] = {
    {FOLMessageBox::CompileSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Reset Compile Settings to Defaults?"), resetInformative},
    {FOLMessageBox::ApplicationSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Reset Application Settings to Defaults?"), resetInformative},
};

const Texts couldNotCreateTexts[] = {
    {FOLMessageBox::Project, QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Create Project %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not create project at %1.")},
    {FOLMessageBox::Directory, QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Create Directory %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not create directory at %1.")},
    {FOLMessageBox::File, QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Create File %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not create file at %1.")},
};

const Texts couldNotSaveTexts[] = {
    {FOLMessageBox::Project, QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Save Project %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not save the project at %1.")},
    {FOLMessageBox::Directory, QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Write to the Directory %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not write to the directory at %1.")},
    {FOLMessageBox::File, QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Save the File %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not save the file at %1.")},
    {FOLMessageBox::CompileSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Save Compile Settings %1."), nullptr},
    {FOLMessageBox::ExportedCompileSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Save Compile Settings %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not save exported compile settings at %1.")},
    {FOLMessageBox::ApplicationSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Save Application Settings %1?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not save application settings at %1.")},
};

const Texts couldNotReadTexts[] = {
    {FOLMessageBox::Directory,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Read Contents of the Directory %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not read contents of the directory at %1.")},
    {FOLMessageBox::File, QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Read the File %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not read the file at %1.")},
    {FOLMessageBox::CompileSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Read Compile Settings %1."), nullptr},
    {FOLMessageBox::ExportedCompileSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Import Compile Settings %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not import compile settings at %1.")},
    {FOLMessageBox::ApplicationSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Read Application Settings %1?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not read application settings at %1.")},
};

const Texts couldNotRemoveTexts[] = {
    {FOLMessageBox::Project, QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Remove Project %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not remove the project at %1.")},
    {FOLMessageBox::Directory, QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Remove the Directory %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not remove the directory at %1.")},
    {FOLMessageBox::File, QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Remove the File %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not remove the file at %1.")},
    {FOLMessageBox::CompileSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Remove Compile Settings %1."), nullptr},
    {FOLMessageBox::ExportedCompileSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Remove Compile Settings %1."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not remove exported compile settings at %1.")},
    {FOLMessageBox::ApplicationSettings,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could Not Remove Application Settings %1?"),
     QT_TRANSLATE_NOOP("FOLMessageBox", "Could not remove application settings at %1.")},
};

const Texts projectIncompatibleTexts[] = {
    {FOLMessageBox::Project,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Project %1 is incompatible with this version of Folianter."),
     QT_TRANSLATE_NOOP("FOLMessageBox", "The project at %1 is incompatible with this version of Folianter.")},
};

const Texts projectNeedsNewerVersionTexts[] = {
    {FOLMessageBox::Project,
     QT_TRANSLATE_NOOP("FOLMessageBox", "Folianter Requires Updating to Open Project %1."),
     QT_TRANSLATE_NOOP(
         "FOLMessageBox",
         "The project at %1 was created or saved using a newer version of Folianter than the one "
         "you are currently using. You will need to update Folianter to open this file.\n\nTry "
         "selecting \"Check for Updates...\" from the File menu to look for updates.")},
};

FOLMessageBox::Answer &installedAnswer()
{
    static FOLMessageBox::Answer answer;
    return answer;
}

// How the path or name shows in the main text and in the informative text.
// A project or settings file is named without its last suffix only, so that
// "Vol.2.folia" reads "Vol.2".
QString shownName(int kind, const QString &path)
{
    switch (kind) {
    case FOLMessageBox::Directory:
        return QDir(path).dirName();
    case FOLMessageBox::File:
        return QFileInfo(path).fileName();
    case FOLMessageBox::CompileSettings:
        return path;
    default: {
        // A name of nothing but its ending (".folia") is shown whole, not as nothing.
        const QFileInfo info(path);
        const QString name = info.completeBaseName();
        return name.isEmpty() ? info.fileName() : name;
    }
    }
}

QString shownPath(int kind, const QString &path)
{
    switch (kind) {
    case FOLMessageBox::Directory:
        return QDir(path).absolutePath();
    case FOLMessageBox::CompileSettings:
        return path;
    default:
        return QFileInfo(path).absoluteFilePath();
    }
}

FOLMessageBox::Button show(QWidget *parent, const Texts *texts, QMessageBox::Icon icon, const QString &name,
                           const QString &path, FOLMessageBox::Buttons buttons,
                           FOLMessageBox::Button defaultButton, const QStringList &reasons = QStringList())
{
    if (!texts)
        return QMessageBox::Cancel;
    QMessageBox box(parent);
    box.setIcon(icon);
    box.setStandardButtons(buttons);
    // Each of these questions replaces, removes or resets something at Yes:
    // with no default given, a writer's Return or Enter keeps it (a dialog
    // would otherwise take its first button for the default, which may be Yes).
    if (defaultButton == QMessageBox::NoButton && (buttons & QMessageBox::No))
        defaultButton = QMessageBox::No;
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // The reset questions name nothing.
    const auto fill = [](const char *text, const QString &value) {
        const QString translated = FOLMessageBox::tr(text);
        return translated.contains(QLatin1String("%1")) ? translated.arg(value) : translated;
    };
    box.setText(fill(texts->text, name));
    QString informative = texts->informative ? fill(texts->informative, path) : QString();
    if (!reasons.isEmpty()) {
        // A long list stays whole in the details, the box itself no taller than the screen.
        const int shown = 8;
        QStringList lines = reasons.mid(0, shown);
        if (reasons.size() > shown) {
            lines.append(FOLMessageBox::tr("... and %n more", nullptr, reasons.size() - shown));
            box.setDetailedText(reasons.join(QLatin1Char('\n')));
        }
        if (!informative.isEmpty())
            informative += QLatin1String("\n\n");
        informative += lines.join(QLatin1Char('\n'));
    }
    if (!informative.isEmpty())
        box.setInformativeText(informative);
    return FOLMessageBox::run(&box);
}

template <int N>
FOLMessageBox::Button warn(const Texts (&table)[N], QWidget *parent, FOLMessageBox::Kind kind,
                           const QString &path, FOLMessageBox::Buttons buttons,
                           FOLMessageBox::Button defaultButton, const QStringList &reasons = QStringList())
{
    return show(parent, findTexts(table, kind), QMessageBox::Warning, shownName(kind, path),
                shownPath(kind, path), buttons, defaultButton, reasons);
}

// What every notice does before a box is shown: says it, for tests that
// drive the program on screen, and hands it to an installed answer. True
// when no box is to be shown: it was answered, or the program has no
// widgets to show one with.
bool noticeTakenWithoutABox(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                            const QString &text, const QString &kind)
{
    if (folTraceEnabled())
        folTrace(QStringLiteral("%1 %2: %3")
                     .arg(kind, title, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    if (const FOLMessageBox::Answer &answer = installedAnswer()) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
        answer(&box);
        return true;
    }
    return !qobject_cast<QApplication *>(QCoreApplication::instance());
}

} // namespace

FOLMessageBox::Button FOLMessageBox::alreadyExists(QWidget *parent, Kind kind, const QString &path,
                                                   Buttons buttons, Button defaultButton)
{
    return warn(alreadyExistsTexts, parent, kind, path, buttons, defaultButton);
}

FOLMessageBox::Button FOLMessageBox::confirmRemove(QWidget *parent, Kind kind, const QString &path,
                                                   Buttons buttons, Button defaultButton)
{
    return warn(confirmRemoveTexts, parent, kind, path, buttons, defaultButton);
}

FOLMessageBox::Button FOLMessageBox::confirmReset(QWidget *parent, Kind kind, Buttons buttons,
                                                  Button defaultButton)
{
    return show(parent, findTexts(confirmResetTexts, kind), QMessageBox::Question, QString(), QString(),
                buttons, defaultButton);
}

FOLMessageBox::Button FOLMessageBox::couldNotCreate(QWidget *parent, Kind kind, const QString &path,
                                                    Buttons buttons, Button defaultButton)
{
    return warn(couldNotCreateTexts, parent, kind, path, buttons, defaultButton);
}

FOLMessageBox::Button FOLMessageBox::couldNotSave(QWidget *parent, Kind kind, const QString &path,
                                                  Buttons buttons, Button defaultButton)
{
    return warn(couldNotSaveTexts, parent, kind, path, buttons, defaultButton);
}

FOLMessageBox::Button FOLMessageBox::couldNotCreate(QWidget *parent, Kind kind, const QString &path,
                                                    const QStringList &reasons, Buttons buttons,
                                                    Button defaultButton)
{
    return warn(couldNotCreateTexts, parent, kind, path, buttons, defaultButton, reasons);
}

FOLMessageBox::Button FOLMessageBox::couldNotSave(QWidget *parent, Kind kind, const QString &path,
                                                  const QStringList &reasons, Buttons buttons,
                                                  Button defaultButton)
{
    return warn(couldNotSaveTexts, parent, kind, path, buttons, defaultButton, reasons);
}

FOLMessageBox::Button FOLMessageBox::couldNotRead(QWidget *parent, Kind kind, const QString &path,
                                                  Buttons buttons, Button defaultButton)
{
    return warn(couldNotReadTexts, parent, kind, path, buttons, defaultButton);
}

FOLMessageBox::Button FOLMessageBox::couldNotReadFiles(QWidget *parent, const QStringList &paths,
                                                       Buttons buttons, Button defaultButton,
                                                       const QStringList &reasons)
{
    if (paths.isEmpty())
        return QMessageBox::Cancel;
    const auto reasonOf = [&reasons](int i) { return i < reasons.size() ? reasons.at(i) : QString(); };
    if (paths.size() == 1) {
        QString reason = reasonOf(0);
        if (!reason.isEmpty())
            reason[0] = reason.at(0).toUpper();
        return warn(couldNotReadTexts, parent, File, paths.first(), buttons, defaultButton,
                    reason.isEmpty() ? QStringList() : QStringList{reason});
    }
    // A box no taller than the screen, however many files a drop brought.
    const int listed = 10;
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(buttons);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.setText(tr("Could Not Read %n Files.", nullptr, paths.size()));
    const auto line = [&](int i) {
        const QString reason = reasonOf(i);
        return reason.isEmpty()
                   ? tr("Could not read the file at %1.").arg(shownPath(File, paths.at(i)))
                   : tr("Could not read the file at %1: %2").arg(shownPath(File, paths.at(i)), reason);
    };
    QStringList lines;
    for (int i = 0; i < qMin(listed, int(paths.size())); ++i)
        lines << line(i);
    if (paths.size() > listed) {
        lines << tr("And %n more: see the details.", nullptr, paths.size() - listed);
        QStringList all;
        for (int i = 0; i < paths.size(); ++i)
            all << (reasonOf(i).isEmpty()
                        ? shownPath(File, paths.at(i))
                        : shownPath(File, paths.at(i)) + QStringLiteral(": ") + reasonOf(i));
        box.setDetailedText(all.join(QLatin1Char('\n')));
    }
    box.setInformativeText(lines.join(QLatin1Char('\n')));
    return run(&box);
}

FOLMessageBox::Button FOLMessageBox::couldNotRemove(QWidget *parent, Kind kind, const QString &path,
                                                    Buttons buttons, Button defaultButton)
{
    return warn(couldNotRemoveTexts, parent, kind, path, buttons, defaultButton);
}

FOLMessageBox::Button FOLMessageBox::projectIncompatible(QWidget *parent, Kind kind, const QString &path,
                                                         Buttons buttons, Button defaultButton)
{
    return warn(projectIncompatibleTexts, parent, kind, path, buttons, defaultButton);
}

FOLMessageBox::Button FOLMessageBox::projectNeedsNewerVersion(QWidget *parent, Kind kind, const QString &path,
                                                              Buttons buttons, Button defaultButton)
{
    // The project folder: the folder that holds a project file, or the folder named.
    const QFileInfo info(path);
    const QString folder = info.isDir() || !info.fileName().endsWith(QLatin1String(".foliax"))
                               ? info.absoluteFilePath()
                               : info.absolutePath();
    return show(parent, findTexts(projectNeedsNewerVersionTexts, kind), QMessageBox::Warning,
                shownName(kind, path), folder, buttons, defaultButton);
}

void FOLMessageBox::refuse(QWidget *parent, const QString &title, const QString &text,
                           const QString &informativeText)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Critical);
    box.setWindowTitle(title);
    box.setStandardButtons(QMessageBox::Ok);
    box.setText(text);
    box.setInformativeText(informativeText);
    run(&box);
}

FOLMessageBox::Button FOLMessageBox::projectRecovered(QWidget *parent, const QString &path,
                                                      const QString &copyName, const QString &damagedPath,
                                                      int gathered, const QString &gatheredIn,
                                                      Buttons buttons)
{
    QString informative = tr("The project file at %1 could not be read. The project was opened from its "
                             "copy \"%2\"; changes made after that copy was saved are missing.")
                              .arg(QFileInfo(path).absoluteFilePath(), copyName);
    if (gathered == 1)
        informative +=
            QLatin1Char(' ') + tr("One document that the copy does not list was found in the project "
                                  "and put into the folder \"%1\" of the Research.")
                                   .arg(gatheredIn);
    else if (gathered > 1)
        informative += QLatin1Char(' ') + tr("%1 documents that the copy does not list were found in the "
                                             "project and put into the folder \"%2\" of the Research.")
                                              .arg(QString::number(gathered), gatheredIn);
    if (!damagedPath.isEmpty())
        informative += QLatin1Char(' ') + tr("The unreadable file was kept as %1.").arg(damagedPath);
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(buttons);
    box.setText(tr("Project %1 Was Recovered.").arg(shownName(Project, path)));
    box.setWindowTitle(titleFor(box.text()));
    box.setInformativeText(informative);
    return run(&box);
}

FOLMessageBox::Button FOLMessageBox::otherProjectFiles(QWidget *parent, const QString &path,
                                                       const QString &usedFile, const QStringList &others,
                                                       Buttons buttons)
{
    // Each file with the time it was last saved, so that the writer can
    // tell which holds the latest work.
    const auto described = [](const QString &file) {
        const QFileInfo info(file);
        return tr("%1 (saved %2)")
            .arg(info.fileName(), QLocale().toString(info.lastModified(), QLocale::ShortFormat));
    };
    QStringList left;
    for (const QString &other : others)
        left << described(other);
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(others.size() == 1 ? tr("Project Has Two Project Files")
                                          : tr("Project Has %1 Project Files").arg(others.size() + 1));
    box.setStandardButtons(buttons);
    box.setText(tr("Project %1 Has More Than One Project File.").arg(shownName(Project, path)));
    const QString opened = tr("The project at %1 holds more than one project file. Folianter opened %2 and "
                              "saves into it.")
                               .arg(QFileInfo(path).absoluteFilePath(), described(usedFile));
    const QString leftText =
        left.size() == 1
            ? tr("It left %1 as it is, and shows nothing of what it holds. Another program may read and save "
                 "that file instead, so that the project's changes are split between the two. To keep the "
                 "project in one file, see what each file holds, then move the one you no longer need out of "
                 "the project folder.")
                  .arg(left.first())
            : tr("It left %1 as they are, and shows nothing of what they hold. Another program may read and "
                 "save one of those instead, so that the project's changes are split between the files. To "
                 "keep the project in one file, see what each file holds, then move the files you no longer "
                 "need out of the project folder.")
                  .arg(left.join(QStringLiteral(", ")));
    box.setInformativeText(opened + QLatin1Char(' ') + leftText);
    return run(&box);
}

void FOLMessageBox::setAnswer(Answer answer)
{
    installedAnswer() = std::move(answer);
}

FOLMessageBox::Button FOLMessageBox::run(QMessageBox *box)
{
    if (const Answer &answer = installedAnswer())
        return answer(box);
    // However many files it names, the box stays on the screen, its buttons
    // there: shown, modal as it runs, and fitted before it runs.
    if (box->windowModality() == Qt::NonModal)
        box->setWindowModality(Qt::ApplicationModal);
    box->show();
    FOLBoxOnScreen::fit(box);
    const int result = box->exec();
    // Buttons of the box's own report an index, not a standard button.
    return box->standardButton(box->clickedButton()) != QMessageBox::NoButton ? Button(result)
                                                                              : QMessageBox::NoButton;
}

QString FOLMessageBox::titleFor(const QString &heading)
{
    QString title = heading.trimmed();
    if (title.endsWith(QLatin1Char('.')) && !title.endsWith(QLatin1String("...")))
        title.chop(1);
    return title;
}

QMessageBox *FOLMessageBox::notify(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                   const QString &text, bool answersTheWriter)
{
    if (noticeTakenWithoutABox(icon, parent, title, text, QStringLiteral("notice")))
        return nullptr;
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Over a modal dialog (a file dialog, a question) a box of no modality
    // would be shut out with every other window, and would cover the
    // dialog's buttons, neither usable: it comes up modal itself instead,
    // on top, and the dialog beneath works on once it is closed. Otherwise
    // the writer goes on working beside it.
    const bool overModal = QApplication::activeModalWidget() != nullptr;
    box->setWindowModality(overModal ? Qt::ApplicationModal : Qt::NonModal);
    box->show();
    // However many files it names, the box stays on the screen, its OK there.
    FOLBoxOnScreen::fit(box, text);
    // Told as a window opens, before the writer has done anything there
    // (a damaged scene the project shows first), or as the answer to what
    // the writer just chose or did (a damaged scene chosen in the binder):
    // the writer looks at it, and it comes up on top with the keyboard, so
    // that the key pressed to close it closes it and reaches no window
    // beneath (a Return there would make a new item in the binder); a
    // window that comes up after it leaves the keyboard to it. The window
    // keeps what is chosen in it. Told of anything else once the writer has
    // acted in the window (a reader of the program's own, while the writer
    // types), it leaves the keyboard where the writer is working.
    const bool takesKeys =
        !overModal && (answersTheWriter || FOLWriterInput::isAnswering() ||
                       !FOLWriterInput::hasActedIn(parent ? parent : QApplication::activeWindow()));
    if (overModal || takesKeys) {
        box->raise();
        box->activateWindow();
    }
    if (takesKeys)
        FOLNoticeKeyboard::keep(box);
    // A modal dialog opened while it is up takes it along.
    if (!overModal)
        FOLNoticeOverModal::watch(box, takesKeys);
    return box;
}

void FOLMessageBox::answerWith(QMessageBox *box)
{
    // Over a modal dialog it came up with it, or waits beneath it.
    if (!box || !box->isVisible() || (QApplication::activeModalWidget() && !box->isModal()))
        return;
    box->raise();
    box->activateWindow();
    FOLNoticeKeyboard::keep(box);
}

QMessageBox *FOLMessageBox::notifyAside(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                        const QString &text)
{
    if (noticeTakenWithoutABox(icon, parent, title, text, QStringLiteral("notice aside")))
        return nullptr;
    // Over a modal dialog, a box of its own would be shut out with every
    // other window: it belongs to that dialog instead, which leaves it
    // usable, and takes no modality that would shut the dialog out.
    QWidget *modal = QApplication::activeModalWidget();
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, modal ? modal : parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    // Nor does a click on it take the keyboard: its button is pressed with
    // the mouse, and the keys go on into the text.
    box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    // Once that dialog is closed, the box stays, now the window's beneath.
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        QPointer<QWidget> beneath = parent;
        QObject::connect(dialog, &QDialog::finished, box, [box, beneath] {
            box->setParent(beneath, box->windowFlags());
            box->show();
        });
    }
    box->show();
    FOLBoxOnScreen::fit(box, text);
    return box;
}
