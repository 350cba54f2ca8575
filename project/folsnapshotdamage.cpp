/*
 * Stores the damage as dynamic properties on the document itself, so the record goes when the
 * document does and no separate table has to be kept in step.
 */
#include "folsnapshotdamage.h"

#include <QTextDocument>
#include <QVariant>

namespace {
const char *const TextProperty = "folSnapshotDamage";
const char *const NothingReadProperty = "folSnapshotNothingRead";
} // namespace

QString FOLSnapshotDamage::text(const QTextDocument *document)
{
    return document ? document->property(TextProperty).toString() : QString();
}

bool FOLSnapshotDamage::nothingRead(const QTextDocument *document)
{
    return document && document->property(NothingReadProperty).toBool();
}

void FOLSnapshotDamage::record(QTextDocument *document, const QString &text, bool nothingRead)
{
    if (!document)
        return;
    // Setting an invalid QVariant removes a dynamic property, so a later read without damage
    // leaves nothing of the earlier record.
    document->setProperty(TextProperty, text.isEmpty() ? QVariant() : QVariant(text));
    document->setProperty(NothingReadProperty, nothingRead ? QVariant(true) : QVariant());
}

void FOLSnapshotDamage::clear(QTextDocument *document)
{
    record(document, QString(), false);
}
