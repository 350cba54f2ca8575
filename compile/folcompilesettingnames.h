#ifndef FOLCOMPILESETTINGNAMES_H
#define FOLCOMPILESETTINGNAMES_H

#include <QCoreApplication>
#include <QString>

// The name of a compile setting as the writer finds it in the Compile
// dialog: the label beside its control, as the dialog shows it (in the
// writer's language), without a closing colon or stop; a check of the
// Elements page and a paragraph of the Formatting page by their page, row
// and column. A key the dialog shows nowhere reads as its group and its
// words ("Separators/FromText/toTextType" as "Separators: from text to text
// type").
class FOLCompileSettingNames
{
    Q_DECLARE_TR_FUNCTIONS(FOLCompileSettingNames)
public:
    static QString name(const QString &key);

    FOLCompileSettingNames() = delete;
};

#endif // FOLCOMPILESETTINGNAMES_H
