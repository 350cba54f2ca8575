// Prints what one typed key costs in the text editor, for an item's document
// of 10,000, 100,000 and 400,000 words held by the project model: the key
// press as the editor handles it (the toolkit's insertion and layout, the
// corrections, the run outlines, the statistics update and the model's change
// handling), and the deferred work of the event loop after it (repainting).
// The figures should stay flat as the document grows; the aim is 5 ms a key.
//
// Run it with QT_QPA_PLATFORM=offscreen and a HOME of its own.

#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include "benchtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextStream>

namespace {

constexpr int Keystrokes = 1000;

struct Typing
{
    Timing key;
    Timing after;
};

// Types in the middle of a paragraph in the middle of the text: words,
// spaces, and now and then the end of a sentence that the next word's
// capital follows.
Typing typeInto(QTextEdit *editor)
{
    editor->show();
    QApplication::processEvents();
    QTextCursor cursor(editor->document());
    const QTextBlock middle = editor->document()->findBlockByNumber(editor->document()->blockCount() / 2);
    cursor.setPosition(middle.position() + middle.length() / 2);
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
    QApplication::processEvents();

    const QString typing = QStringLiteral("so she went on. then the rain came ");
    QVector<qint64> keys;
    QVector<qint64> afterwards;
    QElapsedTimer timer;
    for (int i = 0; i < Keystrokes; ++i) {
        const QChar c = typing.at(i % typing.size());
        timer.start();
        QTest::keyClick(editor, c.toLatin1());
        keys << timer.nsecsElapsed();
        timer.start();
        QApplication::processEvents();
        afterwards << timer.nsecsElapsed();
    }
    editor->hide();
    return {summarise(keys), summarise(afterwards)};
}

void measure(QTextStream &out, int words)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Bench.folia"));
    FOLProjectFolderFormat format;
    FOLProjectModel model(path, &format);
    model.setUpProject();
    const QModelIndex scene = model.index(0, 0, model.draftFolderIndex());
    {
        FOLTextDocument stored;
        stored.setPlainText(novelText(words, 120, 15));
        stored.setUnchanged(false);
        format.writeDocumentFile(path, model.identity(scene), &stored);
    }

    FOLTextEdit editor;
    editor.resize(800, 600);
    editor.setIndex(scene);
    int reported = 0;
    QObject::connect(&editor, &FOLTextEdit::statisticsChanged,
                     [&reported](int wordCount) { reported = wordCount; });
    const Typing ours = typeInto(&editor);

    // For comparison: the toolkit's own editor on the same text, without a
    // model, corrections, outlines or counts.
    QTextEdit plain;
    plain.resize(800, 600);
    plain.setLineWrapMode(QTextEdit::FixedPixelWidth);
    plain.setLineWrapColumnOrWidth(500);
    plain.setPlainText(editor.toPlainText());
    const Typing toolkit = typeInto(&plain);

    out << QString::asprintf(
        "%7d words | key %6.3f ms (p99 %6.3f) | event loop after it %6.3f ms (p99 %6.3f) | "
        "the toolkit's editor alone: key %6.3f ms, after it %6.3f ms | %d words reported\n",
        words, ours.key.medianUs / 1000, ours.key.p99Us / 1000, ours.after.medianUs / 1000,
        ours.after.p99Us / 1000, toolkit.key.medianUs / 1000, toolkit.after.medianUs / 1000, reported);
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTextStream out(stdout);
    out << "One typed key in the text editor (" << Keystrokes
        << " keys each; medians and 99th percentiles)\n";
    for (int words : {10000, 100000, 400000})
        measure(out, words);
    return 0;
}
