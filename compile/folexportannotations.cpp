/*
 * Gathers annotation texts from project documents into a temporary text document and saves that as
 * one RTF file. After the dialog is accepted, exportAnnotations passes its choices to
 * annotationsDocument, which also notes the texts it could not read. An empty result ends the run
 * with a message. Otherwise the path is settled, the questions about replacing a file and about
 * unread documents are asked, and only then does writeFile touch the disk.
 */
#include "folexportannotations.h"

#include "folfilenames.h"
#include "folhelddocument.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "folmissingdocuments.h"
#include "foloutputplace.h"
#include "folprojectmodel.h"
#include "folsavefile.h"
#include "folsavejournal.h"
#include "folsettings.h"
#include "foltextdocument.h"
#include "foltextformat.h"
#include "rtfdialect.h"
#include "rtfdocumentwriter.h"
#include "ui_folexportannotations.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

FOLExportAnnotations::FOLExportAnnotations(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLExportAnnotations>())
{
    m_ui->setupUi(this);
    connect(m_ui->browseButton, &QPushButton::clicked, m_ui->locationCombo, &FOLLocationCombo::browse);
}

// Defined here, where the included ui header makes the type held by m_ui complete; the unique_ptr
// needs that to delete it.
FOLExportAnnotations::~FOLExportAnnotations() = default;

QWidget *FOLExportAnnotations::messageParent()
{
    // No window is active while another program has the focus, so the dialog's parent stands in;
    // it too may be null.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return parentWidget();
}

QTextDocument *FOLExportAnnotations::annotationsDocument(FOLProjectModel *model,
                                                         const QModelIndexList &indexes, bool selectedOnly,
                                                         bool includeTitles, FOLMissingDocuments *missing)
{
    // Collected locally because missing may be null, while leavesOut is needed in any case to
    // decide what to skip.
    FOLMissingDocuments unread;
    // Has no parent object, so the caller owns it and must delete it.
    auto *document = new QTextDocument;
    QTextCursor cursor(document);

    QTextCharFormat titleFormat;
    titleFormat.setFontWeight(QFont::Bold);
    // Left at its defaults so that a title following an indented annotation starts at the margin
    // again.
    const QTextBlockFormat titleBlockFormat;
    QTextBlockFormat annotationBlockFormat;
    if (includeTitles) {
        // Annotations sit indented under their document's title.
        const qreal indent = lengthToPoints(QStringLiteral("0.5in"));
        // Half an inch is 36 points.
        annotationBlockFormat.setProperty(LeftIndentProperty, indent);
        annotationBlockFormat.setProperty(QTextFormat::TextIndent, indent);
    }

    bool first = true;
    // The cursor's paragraph takes the first one's formats; every later one is new.
    const auto startParagraph = [&](const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat) {
        // A new QTextDocument already holds one empty paragraph, and inserting a block at once
        // would leave it blank at the top. A title with two annotations thus fills that paragraph
        // and inserts two more, three in all.
        if (first) {
            cursor.setBlockFormat(blockFormat);
            cursor.setBlockCharFormat(charFormat);
            cursor.setCharFormat(charFormat);
            first = false;
        } else {
            cursor.insertBlock(blockFormat, charFormat);
        }
    };

    // Selected items are taken in the order given; without selectedOnly the passed indexes are not
    // looked at.
    const QModelIndexList items = selectedOnly ? indexes : model->documentIndexes();
    for (const QModelIndex &index : items) {
        QStringList annotations;
        {
            // The inner block lets go of the held document as soon as its annotation strings are
            // taken; the list outlives it.
            const FOLHeldDocument text(model, index);
            if (!text || unread.leavesOut(text.get()))
                continue;
            annotations = FOLTextDocument::annotationTexts(text.get());
        }
        // Skipped before the title is written: a title alone would make the document non-empty,
        // and exportAnnotations relies on isEmpty to tell that nothing was found.
        if (annotations.isEmpty())
            continue;
        if (includeTitles) {
            startParagraph(titleBlockFormat, titleFormat);
            cursor.insertText(model->title(index), titleFormat);
        }
        for (const QString &annotation : qAsConst(annotations)) {
            startParagraph(annotationBlockFormat, QTextCharFormat());
            cursor.insertText(annotation, QTextCharFormat());
        }
    }
    if (missing)
        missing->add(unread);
    return document;
}

bool FOLExportAnnotations::exportAnnotations(FOLProjectModel *model, const QModelIndexList &indexes)
{
    // The model is tested first, so without one the dialog is never shown.
    if (!model || exec() != QDialog::Accepted)
        return false;

    FOLMissingDocuments missing;
    const std::unique_ptr<QTextDocument> document(annotationsDocument(
        model, indexes, m_ui->selectedOnly->isChecked(), m_ui->includeTitles->isChecked(), &missing));
    // An empty file would say there are no annotations, where documents
    // that could not be read (whole) may hold some.
    if (document->isEmpty()) {
        QMessageBox box(QMessageBox::Information, tr("Export Annotations"),
                        tr("Nothing was exported: the documents chosen hold no annotations."),
                        QMessageBox::Ok, messageParent());
        if (!missing.isEmpty()) {
            box.setIcon(QMessageBox::Warning);
            // Unread documents and those cut short are counted together: one of each makes two,
            // and so the plural wording.
            const bool one = missing.count() + missing.cutCount() == 1;
            box.setWindowTitle(one ? tr("Document Could Not Be Read") : tr("Documents Could Not Be Read"));
            box.setText((one ? tr("Nothing was exported: what could be read of the documents chosen holds no "
                                  "annotations. The document below could not be read whole, so it may hold "
                                  "some.")
                             : tr("Nothing was exported: what could be read of the documents chosen holds no "
                                  "annotations. The documents below could not be read whole, so they may "
                                  "hold some.")) +
                        QStringLiteral("\n\n") + missing.untakenText());
            // Named here with why: no box tells of them again.
            missing.noteTold();
        }
        FOLMessageBox::run(&box);
        return false;
    }

    // An empty name would make a hidden file the writer never finds.
    QString name = m_ui->nameEdit->text();
    if (name.isEmpty())
        name = tr("Untitled");
    // The suffix is added after safeFileName has treated the name, so a plain "Draft" becomes
    // "Draft.rtf" in the chosen location.
    const QString path = QFileInfo(QDir(m_ui->locationCombo->currentLocation())
                                       .absoluteFilePath(safeFileName(name) + QStringLiteral(".rtf")))
                             .absoluteFilePath();

    // A folder of that name is not offered for replacing: the write fails
    // and says so.
    if (QFileInfo::exists(path) && !QFileInfo(path).isDir() &&
        FOLMessageBox::alreadyExists(messageParent(), FOLMessageBox::File, path,
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;

    // Asked last, when the final path can be named; nothing is written yet, so declining leaves
    // the disk as it was.
    if (!missing.askToGoOn(
            messageParent(), tr("Documents Could Not Be Read"),
            (missing.count() == 1
                 ? tr("The annotations would be written to %1 without those of the document below.")
                 : tr("The annotations would be written to %1 without those of the documents below."))
                .arg(QDir::toNativeSeparators(path)),
            missing.count() == 1 ? tr("Export Without It") : tr("Export Without Them"),
            (missing.cutCount() == 1 ? tr("The annotations would be written to %1 with those of the document "
                                          "below as far as it could be read.")
                                     : tr("The annotations would be written to %1 with those of the "
                                          "documents below as far as they could be read."))
                .arg(QDir::toNativeSeparators(path)),
            tr("Export What Was Read"),
            tr("The annotations would be written to %1.").arg(QDir::toNativeSeparators(path))))
        return false;

    // Made before the write, since afterFailedWrite is later asked what became of this same place.
    const FOLOutputPlace place(path);
    QString reason;
    if (!writeFile(document.get(), path, &reason)) {
        // Told in this order: the failure, what became of the file if there is anything to say,
        // then advice.
        QStringList reasons{reason};
        const QString became = place.afterFailedWrite(FOLCopyAdvice::Copy::Annotations);
        if (!became.isEmpty())
            reasons << became;
        reasons << FOLOutputPlace::whatToDo(path, reason, FOLCopyAdvice::Copy::Annotations);
        FOLMessageBox::couldNotSave(messageParent(), FOLMessageBox::File, path, reasons, QMessageBox::Ok);
        return false;
    }
    return true;
}

// Opening, writing, committing and syncing the folder can each fail. A failed sync also returns
// false, although the commit has gone through by then.
bool FOLExportAnnotations::writeFile(QTextDocument *document, const QString &path, QString *reason)
{
    FOLSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        const auto writer = RTFDialect::current().createWriter(&file);
        // The commit runs only after a complete write, so a document written in part is never put
        // in place.
        written = writer->write(document) && file.commit();
    }
    if (!written) {
        // The failure is read before the writing is cancelled, while it still describes the
        // original error.
        if (reason)
            *reason = file.failure();
        // When open itself failed there is nothing to cancel.
        if (file.isOpen())
            file.cancelWriting();
        return false;
    }
    // The file's new name lasts only once its folder is synced.
    return syncFolder(QFileInfo(path).absolutePath(), reason);
}

void FOLExportAnnotations::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The form's texts were set once by setupUi and would stay in the old language without this.
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}
