#ifndef TEMPLATENAMES_H
#define TEMPLATENAMES_H

#include <QString>
#include <QStringList>

// The vocabulary of project templates, shared by the new-project window and
// the save-as-template dialog: the category keys ("Blank", "Fiction",
// "NonFiction", "Scriptwriting", "Poetry", "Miscellaneous") and the names of
// the built-in template pictures (":/TemplateIcons/<name>"), each list built
// once and in its fixed order.
const QStringList &templateCategories();
const QStringList &templateIconNames();

// The text shown for a key or a name: its translation, or the key itself
// when there is none; empty for a text that is not on the list.
QString categoryDisplayName(const QString &key);
QString iconDisplayName(const QString &name);

#endif // TEMPLATENAMES_H
