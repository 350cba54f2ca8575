/*
 * Turns the record of a failed read into a plain-text tip. Both builders take the first case that
 * matches the flags of the PartialRead, which settles a sentence for the reason and one for the
 * remedy. Each sentence then goes through lines(), which wraps and caps it, and the pieces are
 * joined with newlines, so either tip has at most seven lines. Nothing is kept between calls.
 */
#include "folunreadabletip.h"

#include "foldocumentrecords.h"
#include "folprojectmodel.h"

#include <QFileInfo>
#include <QRegularExpression>

// Fills each line greedily and stores it only when the next word does not fit. The limit is
// checked at that moment, since only then are words known to be left over. The check is for
// equality, so maxLines must be at least 1; with 0 it would never match. Text without words gives
// an empty list.
QStringList FOLUnreadableTip::lines(const QString &text, int maxLines)
{
    const QChar ellipsis(0x2026);
    QStringList lines;
    QString line;
    // A line break inside the text counts as a space like any other, so a problem message of
    // several lines cannot add lines to the tip.
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (QString word : words) {
        // A word of 70 characters becomes its first 63 and the ellipsis, 64 in all, so every word
        // fits on an empty line.
        if (word.size() > Width)
            word = word.left(Width - 1) + ellipsis;
        // The 1 stands for the joining space: a line of 60 takes a word of 3 (64 in all), while a
        // word of 4 would make 65 and goes to the next line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > Width) {
            // The line being filled is not yet in the list. With maxLines 3 and two lines stored,
            // this is the third, and a word is still waiting.
            if (lines.size() + 1 == maxLines) {
                // A line of 63 or fewer has room for the ellipsis; a full one gives up its last
                // character for it.
                line = line.size() < Width ? line + ellipsis : line.left(Width - 1) + ellipsis;
                lines << line;
                return lines;
            }
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// The order of the tests matters when several flags are set: deletedElsewhere wins over gone, and
// gone over missing. The sentences are looked up in the translation context of FOLProjectModel,
// not of this class, so moving them to tr() would lose their translations.
QString FOLUnreadableTip::synopsis(const FOLProjectFolderFormat::PartialRead &read)
{
    // Only the last part of the path is shown. A whole path without spaces would count as one word
    // and be cut in lines().
    const QString file = QFileInfo(read.fileName).fileName();
    QString why;
    QString what;
    if (read.deletedElsewhere) {
        why = FOLProjectModel::tr("The synopsis is missing from this project: another program deleted its "
                                  "document and saved the project, and its file %1 went with it.")
                  .arg(file);
        what =
            FOLProjectModel::tr("This window lets the document go too when it saves, unless you changed it "
                                "here.");
    } else if (read.gone) {
        why = FOLProjectModel::tr("The synopsis is missing from this project: its file %1 is not there; it "
                                  "was deleted or lost.")
                  .arg(file);
        what = FOLProjectModel::tr("To work on it, put the file back from a backup of the project, then "
                                   "close the project and open it again.");
    } else if (read.missing && FOLDocumentRecords::saysGoneBeforeCopy(read.problem)) {
        // The file was already lost when the copy was made, so the remedy asks for a backup from
        // before the loss instead of the project copied from.
        why = FOLProjectModel::tr("The synopsis is missing from this copy of the project: its file %1 is not "
                                  "there, as the project the copy was made of had already lost it.")
                  .arg(file);
        what = FOLProjectModel::tr("To work on it, put the file back from a backup made before it was lost, "
                                   "then close the project and open it again.");
    } else if (read.missing) {
        why = FOLProjectModel::tr("The synopsis is missing from this project: its file %1 was left out when "
                                  "the project was copied, as the file it was to be copied from could not "
                                  "be read.")
                  .arg(file);
        what = FOLProjectModel::tr("To work on it, copy that file, once it is readable, to %1, then close "
                                   "the project and open it again.")
                   .arg(file);
    } else {
        // Only this last case quotes the problem text. It stands at the end of the sentence, so
        // when the tip runs out of lines its tail is cut and the opening words stay.
        why = read.damaged
                  ? FOLProjectModel::tr("Nothing of the synopsis could be read: %1").arg(read.problem)
                  : FOLProjectModel::tr("The synopsis could not be read: %1").arg(read.problem);
        // Damaged content calls for another copy of the file; any other failure calls for access
        // to the one in place.
        what = read.damaged ? FOLProjectModel::tr("To work on it, put a readable copy of its file %1 in its "
                                                  "place (from a backup), then close the project and open "
                                                  "it again.")
                                  .arg(file)
                            : FOLProjectModel::tr("To work on it, make its file %1 readable for your "
                                                  "account, then close the project and open it again.")
                                  .arg(file);
    }
    // Each part is wrapped on its own, so a long reason cannot use up the lines of the remedy.
    QStringList tip = lines(why, 3);
    tip << lines(FOLProjectModel::tr("It is shown empty and cannot be edited."), 1);
    tip << lines(what, 3);
    return tip.join(QLatin1Char('\n'));
}

// Goes through the same cases in the same order as synopsis(), so a new kind of failure needs a
// branch in both. The sentences here belong to this class's own translation context.
QString FOLUnreadableTip::synopsisFromText(const FOLProjectFolderFormat::PartialRead &read)
{
    const QString file = QFileInfo(read.fileName).fileName();
    QString why;
    QString what;
    if (read.deletedElsewhere) {
        why = tr("The synopsis cannot be taken from the text: another program deleted the document and saved "
                 "the project, and the text's file %1 went with it.")
                  .arg(file);
        what = tr("This window lets the document go too when it saves, unless you changed it here.");
    } else if (read.gone) {
        why = tr("The synopsis cannot be taken from the text: the text is missing from this project, its "
                 "file %1 deleted or lost.")
                  .arg(file);
        what = tr("To take it, put the file back from a backup of the project, then close the project and "
                  "open it again.");
    } else if (read.missing && FOLDocumentRecords::saysGoneBeforeCopy(read.problem)) {
        why = tr("The synopsis cannot be taken from the text: the text is missing from this copy of the "
                 "project, its file %1 not there, as the project the copy was made of had already lost it.")
                  .arg(file);
        what = tr("To take it, put the file back from a backup made before it was lost, then close the "
                  "project and open it again.");
    } else if (read.missing) {
        why = tr("The synopsis cannot be taken from the text: the text is missing from this project, its "
                 "file %1 left out when the project was copied.")
                  .arg(file);
        what = tr("To take it, copy that file, once it is readable, to %1, then close the project and open "
                  "it again.")
                   .arg(file);
    } else {
        why = read.damaged ? tr("The synopsis cannot be taken from the text: nothing of it could be read: %1")
                                 .arg(read.problem)
                           : tr("The synopsis cannot be taken from the text, which could not be read: %1")
                                 .arg(read.problem);
        what = read.damaged ? tr("To take it, put a readable copy of the file %1 in its place (from a "
                                 "backup), then close the project and open it again.")
                                  .arg(file)
                            : tr("To take it, make the file %1 readable for your account, then close the "
                                 "project and open it again.")
                                  .arg(file);
    }
    // There is no note about editing here, and the longer reason gets its line: 4 and 3 instead of
    // 3, 1 and 3.
    QStringList tip = lines(why, 4);
    tip << lines(what, 3);
    return tip.join(QLatin1Char('\n'));
}
