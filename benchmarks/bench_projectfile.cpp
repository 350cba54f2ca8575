// Writes and reads back project files of 1,000, 5,000 and 20,000 binder items
// with full metadata and prints the file size and the write and read times,
// and what making the file's bytes in memory costs: by the writer alone, by
// the assembler that keeps each item's part the first time (nothing kept yet)
// and after one title changed.

#include "binderitem.h"
#include "folkeywordmodel.h"
#include "folprojectfileassembler.h"
#include "folprojectfilereader.h"
#include "folprojectfilewriter.h"
#include "folprojectmodel.h"
#include "folxmlwriter.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {

void fillItem(BinderItem *item, int n)
{
    item->title = QStringLiteral("Scene %1: the storm over the harbour").arg(n);
    item->labelID = n % 3;
    item->statusID = n % 5;
    item->breakBeforeParagraph = n % 2;
    item->iconFileName = QStringLiteral("icon%1.png").arg(n % 7);
    item->customMetaData.insert(QStringLiteral("POV"), QStringLiteral("Anna"));
    item->customMetaData.insert(QStringLiteral("Setting"), QStringLiteral("Harbour, night, rain"));
    item->textMode = n % 4 ? QString() : QStringLiteral("Script");
    item->textSelection = qMakePair(n, 12);
    item->typingAttributesRTFData = QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier;}}\\f0\\fs24 }");
    item->targetCount = 1500;
    item->targetNotify = true;
    item->keywordIDs = {1 + n % 10, 11 + n % 10};
    FOLReference reference;
    reference.title = QStringLiteral("Harbour map");
    reference.setUrl(QUrl(QStringLiteral("https://example.org/maps/harbour")));
    item->references = {reference};
}

std::unique_ptr<FOLProjectModel> makeProject(int count)
{
    auto model = std::make_unique<FOLProjectModel>(QStringLiteral("/nonexistent"), nullptr);
    BinderItem *root = model->rootItem();
    auto *draft = new BinderItem(0, root);
    draft->type = BinderItemType::DraftFolder;
    auto *research = new BinderItem(1, root);
    research->type = BinderItemType::ResearchFolder;
    auto *trash = new BinderItem(2, root);
    trash->type = BinderItemType::TrashFolder;

    // Chapters of 20 scenes under the Draft.
    int id = 3;
    BinderItem *chapter = nullptr;
    for (int n = 0; n < count; ++n) {
        if (n % 21 == 0) {
            chapter = new BinderItem(id++, draft);
            chapter->type = BinderItemType::Folder;
            fillItem(chapter, n);
            continue;
        }
        auto *scene = new BinderItem(id++, chapter);
        fillItem(scene, n);
    }
    for (int k = 1; k <= 20; ++k) {
        const QModelIndex keyword = model->keywordModel()->addKeywordWithID(k, -1);
        model->keywordModel()->setTitle(keyword, QStringLiteral("Keyword %1").arg(k));
        model->keywordModel()->setColor(keyword, QColor(k * 10, 100, 200));
    }
    return model;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // An optional folder argument keeps the files for a look afterwards.
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    // "parse ms" is Qt's XML parser alone over the same file: the floor for reading.
    // "edited ms" is after one title changed; "taking ms" the part of it spent
    // on the model's thread, taking what the file holds.
    out << "items    file size    write ms    read ms   parse ms  memory ms  first ms  edited ms  taking ms\n";
    for (int count : {1000, 5000, 20000}) {
        const auto model = makeProject(count);
        const QString path = folder.filePath(QStringLiteral("project%1.foliax").arg(count));

        qint64 bestWrite = std::numeric_limits<qint64>::max();
        qint64 bestRead = std::numeric_limits<qint64>::max();
        qint64 bestParse = std::numeric_limits<qint64>::max();
        qint64 bestMemory = std::numeric_limits<qint64>::max();
        qint64 bestFirst = std::numeric_limits<qint64>::max();
        qint64 bestEdited = std::numeric_limits<qint64>::max();
        qint64 bestTake = 0; // of the best edited run: taking what the file holds
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            FOLXmlWriter writer(&file);
            if (!FOLProjectFileWriter::writeProjectFile(writer, model.get(), model->rootItem()) ||
                !file.commit())
                return 1;
            bestWrite = std::min(bestWrite, timer.nsecsElapsed());

            timer.restart();
            QFile input(path);
            if (!input.open(QIODevice::ReadOnly))
                return 1;
            std::unique_ptr<FOLProjectModel> read(
                FOLProjectFileReader::readProjectModel(&input, folder, nullptr));
            bestRead = std::min(bestRead, timer.nsecsElapsed());
            if (!read)
                return 1;

            QFile plain(path);
            if (!plain.open(QIODevice::ReadOnly))
                return 1;
            timer.restart();
            QXmlStreamReader parser(&plain);
            while (!parser.atEnd())
                parser.readNext();
            bestParse = std::min(bestParse, timer.nsecsElapsed());

            timer.restart();
            QByteArray bytes;
            {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                FOLXmlWriter writer(&buffer);
                FOLProjectFileWriter::writeProjectFile(writer, model.get(), model->rootItem());
            }
            bestMemory = std::min(bestMemory, timer.nsecsElapsed());

            FOLProjectFileAssembler assembler;
            timer.restart();
            QByteArray first = assembler.projectFile(model.get());
            bestFirst = std::min(bestFirst, timer.nsecsElapsed());
            if (first != bytes) {
                out << "the assembled file differs from the written one\n";
                return 1;
            }
            // A save writes the bytes and lets them go before the next one.
            first.clear();
            BinderItem *scene = model->rootItem()->children.first()->children.first()->children.first();
            scene->title = QStringLiteral("Scene of run %1").arg(run);
            timer.restart();
            const auto snapshot = assembler.take(model.get());
            const qint64 taken = timer.nsecsElapsed();
            const QByteArray edited = assembler.assemble(*snapshot);
            const qint64 total = timer.nsecsElapsed();
            if (total < bestEdited) {
                bestEdited = total;
                bestTake = taken;
            }
            if (edited == bytes || !edited.contains(scene->title.toUtf8())) {
                out << "the assembled file does not hold the edit\n";
                return 1;
            }
        }
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                   .arg(count, 5)
                   .arg(QStringLiteral("%1 KB").arg(QFileInfo(path).size() / 1024), 12)
                   .arg(bestWrite / 1e6, 11, 'f', 1)
                   .arg(bestRead / 1e6, 10, 'f', 1)
                   .arg(bestParse / 1e6, 10, 'f', 1)
                   .arg(bestMemory / 1e6, 10, 'f', 1)
                   .arg(bestFirst / 1e6, 9, 'f', 1)
                   .arg(bestEdited / 1e6, 10, 'f', 1)
                   .arg(bestTake / 1e6, 10, 'f', 1);
        out.flush();
    }
    return 0;
}
