#ifndef FOLEXPORTANNOTATIONS_H
#define FOLEXPORTANNOTATIONS_H

#include <QDialog>
#include <QModelIndexList>

#include <memory>

class FOLMissingDocuments;
class FOLProjectModel;
class QTextDocument;

namespace Ui {
class FOLExportAnnotations;
}

// "Export Annotations": gathers the annotations of the selected documents,
// or of every document of the project, into one RTF file, each annotation a
// paragraph of its own, optionally under its document's title. Made for one
// export by the item commands.
class FOLExportAnnotations : public QDialog
{
    Q_OBJECT
public:
    explicit FOLExportAnnotations(QWidget *parent = nullptr);
    ~FOLExportAnnotations() override;

    // Runs the dialog and writes the file; false for no model, when the
    // writer cancelled or declined to replace a file, or when the file could
    // not be written (the writer was told). Before a file that would lack the
    // annotations of a text whose file could not be read is written, the
    // writer is asked whether to go on without them, each named.
    bool exportAnnotations(FOLProjectModel *model, const QModelIndexList &indexes);

    // The document the dialog's choices make of the items' annotations: the
    // given items, or all documents of the project; with their titles or not.
    // A text whose file could not be read is left out, and noted in missing
    // (when given).
    static QTextDocument *annotationsDocument(FOLProjectModel *model, const QModelIndexList &indexes,
                                              bool selectedOnly, bool includeTitles,
                                              FOLMissingDocuments *missing = nullptr);
    // Writes the document as RTF at path, whole or not at all; false, with
    // "<file>: <reason>" in reason (when given), when it could not be.
    static bool writeFile(QTextDocument *document, const QString &path, QString *reason = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *messageParent();

    std::unique_ptr<Ui::FOLExportAnnotations> m_ui;
};

#endif // FOLEXPORTANNOTATIONS_H
