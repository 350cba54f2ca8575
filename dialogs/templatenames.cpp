/*
 * Passes on the template lists that TemplateInfo keeps and translates their entries for display,
 * once an entry is found on its list.
 */
#include "templatenames.h"

#include "templateinfo.h"

#include <QCoreApplication>

namespace {

QString displayName(const QStringList &list, const QString &text)
{
    if (!list.contains(text))
        return QString();
    // The context must be the one the texts are filed under in the translations; otherwise the
    // lookup returns the key itself.
    return QCoreApplication::translate("FOLTemplateInfoDialog", text.toUtf8().constData());
}

} // namespace

const QStringList &templateCategories()
{
    return TemplateInfo::templateCategories();
}

const QStringList &templateIconNames()
{
    return TemplateInfo::templateIconNames();
}

QString categoryDisplayName(const QString &key)
{
    return displayName(templateCategories(), key);
}

QString iconDisplayName(const QString &name)
{
    return displayName(templateIconNames(), name);
}
