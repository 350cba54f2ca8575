// The project model's synopses as the views show them: on a card, in the
// outliner's cell, and on the tips over an item.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "folprojectfolderformat.h"
#include "foltextdocument.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A tip's lines: not one wider than the tip's width in characters, so that
// a tip stays in the shape of a note over the rows it covers.
constexpr int tipWidth = 64;

// The words of text set in lines of at most tipWidth characters (a longer
// word is cut), and at most maxLines of them: words left over end the last
// line in an ellipsis.
QStringList tipLines(const QString &text, int maxLines)
{
    const QChar ellipsis(0x2026);
    QStringList lines;
    QString line;
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (QString word : words) {
        if (word.size() > tipWidth)
            word = word.left(tipWidth - 1) + ellipsis;
        if (!line.isEmpty() && line.size() + 1 + word.size() > tipWidth) {
            if (lines.size() + 1 == maxLines) {
                line = line.size() < tipWidth ? line + ellipsis : line.left(tipWidth - 1) + ellipsis;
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

// Over the rows below an item whose synopsis file could not be read, a few
// short lines in place of the one long text its editors show: why, that it
// takes no typing, and what the writer can do, naming its file.
QString unreadableSynopsisTip(const FOLProjectFolderFormat::PartialRead &read)
{
    const QString file = QFileInfo(read.fileName).fileName();
    QString why;
    QString what;
    if (read.gone) {
        why = FOLProjectModel::tr("The synopsis is missing from this project: its file %1 is not there; it "
                                  "was deleted or lost.")
                  .arg(file);
        what = FOLProjectModel::tr("To work on it, put the file back from a backup of the project, then "
                                   "close the project and open it again.");
    } else if (read.missing) {
        why = FOLProjectModel::tr("The synopsis is missing from this project: its file %1 was left out when "
                                  "the project was copied, as the file it was to be copied from could not "
                                  "be read.")
                  .arg(file);
        what = FOLProjectModel::tr("To work on it, copy that file, once it is readable, to %1, then close "
                                   "the project and open it again.")
                   .arg(file);
    } else {
        why = read.damaged
                  ? FOLProjectModel::tr("Nothing of the synopsis could be read: %1").arg(read.problem)
                  : FOLProjectModel::tr("The synopsis could not be read: %1").arg(read.problem);
        what = read.damaged ? FOLProjectModel::tr("To work on it, put a readable copy of its file %1 in its "
                                                  "place (from a backup), then close the project and open "
                                                  "it again.")
                                  .arg(file)
                            : FOLProjectModel::tr("To work on it, make its file %1 readable for your "
                                                  "account, then close the project and open it again.")
                                  .arg(file);
    }
    QStringList lines = tipLines(why, 3);
    lines << tipLines(FOLProjectModel::tr("It is shown empty and cannot be edited."), 1);
    lines << tipLines(what, 3);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

QString FOLProjectModel::unreadableSynopsisText(const QModelIndex &index) const
{
    const BinderItem *item = itemWithDocuments(index);
    return item ? unreadableDocumentText(item->synopsisDocument) : QString();
}

QString FOLProjectModel::shownSynopsisText(const QModelIndex &index) const
{
    const QString text = synopsisText(index);
    // Reading the text read one cut short into its document, which holds the mark.
    const BinderItem *item = ownItem(index);
    // Read before by a reader that named it itself (a tip, a compile): shown
    // now, and told now.
    if (item && index.isValid() && m_quietReads == 0)
        const_cast<FOLProjectModel *>(this)->noticePartialRead(item->synopsisDocument);
    // The mark under what was read is short enough for a narrow cell to
    // show whole; the tip names the file and the copy kept of it.
    if (item && index.isValid() && !readInPartMark(item->synopsisDocument).isEmpty()) {
        const QString mark = FOLProjectFolderFormat::partialRead(item->synopsisDocument).keptAs.isEmpty()
                                 ? tr("Read only in part: its file is not replaced.")
                                 : tr("Read only in part: its file as it was is kept.");
        return text.isEmpty() ? mark : text + QLatin1Char('\n') + mark;
    }
    if (!text.isEmpty() || !documentUnreadable(index, FOLTextDocument::Synopsis))
        return text;
    return unreadableSynopsisText(index);
}

QString FOLProjectModel::synopsisToolTip(const QModelIndex &index) const
{
    // A mere hover raises no notice: the item's documents read for the tip
    // are told of when a view shows them, or an operation reads them.
    const QuietReading quiet(const_cast<FOLProjectModel *>(this));
    if (readInPartSynopsisText(index).isEmpty()) {
        const QString shown = shownSynopsisText(index);
        const BinderItem *item = ownItem(index);
        if (shown.isEmpty() || !item || !item->synopsisDocument ||
            shown != unreadableDocumentText(item->synopsisDocument))
            return shown;
        return unreadableSynopsisTip(FOLProjectFolderFormat::partialRead(item->synopsisDocument));
    }
    // Over the rows below the item, a few lines: why it is not whole and
    // where its file is kept, then how it starts.
    const BinderItem *item = ownItem(index);
    const FOLProjectFolderFormat::PartialRead read =
        FOLProjectFolderFormat::partialRead(item->synopsisDocument);
    QStringList lines = tipLines(tr("The synopsis could not be read whole: %1").arg(read.problem), 3);
    lines << tipLines(read.keptAs.isEmpty()
                          ? tr("Its file %1 could not be copied aside, so no save replaces it.")
                                .arg(QFileInfo(read.fileName).fileName())
                          : tr("Its file as it was is kept as %1.").arg(QFileInfo(read.keptAs).fileName()),
                      2);
    const QStringList start = tipLines(synopsisText(index), 2);
    if (!start.isEmpty())
        lines << QString() << start;
    return lines.join(QLatin1Char('\n'));
}
