#ifndef FOLTAKENPLACE_H
#define FOLTAKENPLACE_H

#include <QCoreApplication>
#include <QString>

// What stands where the writer asked for something new (a project, a
// backup) and was left alone: named for what it is, a link, a file or a
// folder, and said to be left as it was. The box that refuses the place
// adds what the writer can do.
class FOLTakenPlace
{
    Q_DECLARE_TR_FUNCTIONS(FOLTakenPlace)

public:
    enum class Made { Project, Backup };
    // The sentence for what stands at path, which was not made there. For a
    // project, a folder is one that holds no project.
    static QString keptText(const QString &path, Made made);
};

#endif // FOLTAKENPLACE_H
