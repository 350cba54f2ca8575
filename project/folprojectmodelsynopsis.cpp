// The project model's synopses as the views show them: on a card, in the
// outliner's cell, and on the tips over an item.
#include "folprojectmodel.h"

#include "binderitem.h"
#include "folprojectfolderformat.h"
#include "foltextdocument.h"
#include "folunreadabletip.h"

#include <QFileInfo>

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
    // Read before quietly (a tip, a compile): shown now, and told now unless
    // that reader named it.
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
        return FOLUnreadableTip::synopsis(FOLProjectFolderFormat::partialRead(item->synopsisDocument));
    }
    // Over the rows below the item, a few lines: why it is not whole and
    // where its file is kept, then how it starts.
    const BinderItem *item = ownItem(index);
    const FOLProjectFolderFormat::PartialRead read =
        FOLProjectFolderFormat::partialRead(item->synopsisDocument);
    QStringList lines =
        FOLUnreadableTip::lines(tr("The synopsis could not be read whole: %1").arg(read.problem), 3);
    lines << FOLUnreadableTip::lines(
        read.keptAs.isEmpty()
            ? tr("Its file %1 could not be copied aside, so no save replaces it.")
                  .arg(QFileInfo(read.fileName).fileName())
            : tr("Its file as it was is kept as %1.").arg(QFileInfo(read.keptAs).fileName()),
        2);
    const QStringList start = FOLUnreadableTip::lines(synopsisText(index), 2);
    if (!start.isEmpty())
        lines << QString() << start;
    return lines.join(QLatin1Char('\n'));
}
