// Prints how long 1,000 files dropped on the binder at once take to become
// items, each stored whole in the project: 800 plain texts of 500 words into
// the Draft, and 200 pictures into Research. Aim: under 2 s. Each figure is
// the best and the median of a few runs, each into a new project, with the
// processor time of the importing thread, which a busy machine changes less.

#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"

#include "benchtext.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

constexpr int Texts = 800;
constexpr int Pictures = 200;
constexpr int Runs = 5;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QString figure(QVector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return QStringLiteral("best %1 ms, median %2 ms")
        .arg(ms.first(), 0, 'f', 0)
        .arg(ms.at(ms.size() / 2), 0, 'f', 0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    QTemporaryDir folder;

    QStringList texts;
    for (int i = 0; i < Texts; ++i) {
        const QString name = folder.filePath(QStringLiteral("Chapter %1.txt").arg(i));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(novelText(500 + i).toUtf8()) < 0)
            return 1;
        texts << name;
    }
    QStringList pictures;
    QImage image(320, 240, QImage::Format_RGB32);
    for (int i = 0; i < Pictures; ++i) {
        image.fill(QColor::fromHsv(i % 360, 128, 200));
        const QString name = folder.filePath(QStringLiteral("Photo %1.png").arg(i));
        if (!image.save(name))
            return 1;
        pictures << name;
    }

    FOLProjectFolderFormat format;
    QVector<double> wall, cpu;
    for (int run = 0; run < Runs; ++run) {
        const QString path = folder.filePath(QStringLiteral("Run %1.folia").arg(run));
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        if (!model || !model->save())
            return 2;
        QElapsedTimer timer;
        const double cpuBefore = threadCpuMs();
        timer.start();
        const bool ok = model->importFiles(texts, -1, model->draftFolderIndex()) &&
                        model->importFiles(pictures, -1, model->researchFolderIndex());
        wall << timer.nsecsElapsed() / 1e6;
        cpu << threadCpuMs() - cpuBefore;
        if (!ok) {
            out << "the import failed: " << model->failedImports().join(QStringLiteral(", ")) << "\n";
            return 3;
        }
        model.reset();
        removeDirectoryRecursively(path);
    }
    out << QStringLiteral("%1 texts and %2 pictures imported: %3\n")
               .arg(Texts)
               .arg(Pictures)
               .arg(figure(wall));
    out << QStringLiteral("  processor time of the importing thread: %1\n").arg(figure(cpu));
    return 0;
}
