#ifndef FOLUNREADABLETIP_H
#define FOLUNREADABLETIP_H

#include "folprojectfolderformat.h"

#include <QCoreApplication>
#include <QStringList>

// The tips over a document whose file could not be read: a few short lines
// in place of the one long text its editors show, so that a tip stays in
// the shape of a note over the rows it covers, never a line across the
// screen. Files are named by name; the editors name them by path.
class FOLUnreadableTip
{
    Q_DECLARE_TR_FUNCTIONS(FOLUnreadableTip)
public:
    // The widest line of a tip, in characters.
    static constexpr int Width = 64;

    // The words of text set in lines of at most Width characters (a longer
    // word is cut), and at most maxLines of them: words left over end the
    // last line in an ellipsis.
    static QStringList lines(const QString &text, int maxLines);

    // Over a synopsis whose file could not be read: why, that it takes no
    // typing, and what the writer can do.
    static QString synopsis(const FOLProjectFolderFormat::PartialRead &read);
    // Over the action that fills a synopsis from its item's text, when that
    // text could not be read: why it cannot, and what the writer can do.
    static QString synopsisFromText(const FOLProjectFolderFormat::PartialRead &read);
};

#endif // FOLUNREADABLETIP_H
