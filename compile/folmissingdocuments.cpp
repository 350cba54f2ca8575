#include "folmissingdocuments.h"

#include "binderitem.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

bool FOLMissingDocuments::leavesOut(const QTextDocument *document)
{
    if (!document || !FOLProjectFolderFormat::documentUnreadable(document))
        return false;
    if (m_documents.contains(document))
        return true;
    m_documents.insert(document);

    const auto *itemDocument = qobject_cast<const FOLTextDocument *>(document);
    const BinderItem *item = itemDocument ? itemDocument->item() : nullptr;
    QString title = item ? item->title : document->metaInformation(QTextDocument::DocumentTitle);
    if (title.isEmpty())
        title = tr("Untitled");
    const FOLProjectFolderFormat::PartialRead read = FOLProjectFolderFormat::partialRead(document);
    const QString fileName = QDir::toNativeSeparators(read.fileName);
    switch (itemDocument ? itemDocument->kind() : FOLTextDocument::MainText) {
    case FOLTextDocument::Notes:
        m_briefLines.append(tr("The notes of \"%1\"").arg(title));
        break;
    case FOLTextDocument::Synopsis:
        m_briefLines.append(tr("The synopsis of \"%1\"").arg(title));
        break;
    default:
        m_briefLines.append(tr("The text of \"%1\"").arg(title));
        break;
    }
    m_missing.append(read.gone ? 2 : read.missing ? 1 : 0);
    if (read.gone) {
        switch (itemDocument ? itemDocument->kind() : FOLTextDocument::MainText) {
        case FOLTextDocument::Notes:
            m_lines.append(tr("The notes of \"%1\" are missing from this project: their file %2 is gone "
                              "(%3)")
                               .arg(title, fileName, read.problem));
            break;
        case FOLTextDocument::Synopsis:
            m_lines.append(tr("The synopsis of \"%1\" is missing from this project: its file %2 is gone (%3)")
                               .arg(title, fileName, read.problem));
            break;
        default:
            m_lines.append(tr("The text of \"%1\" is missing from this project: its file %2 is gone (%3)")
                               .arg(title, fileName, read.problem));
            break;
        }
        return true;
    }
    // A file left out of a copy of the project is not this project's to
    // make readable: its note names the file it was to be copied from.
    if (read.missing) {
        switch (itemDocument ? itemDocument->kind() : FOLTextDocument::MainText) {
        case FOLTextDocument::Notes:
            m_lines.append(tr("The notes of \"%1\" are missing from this project: their file %2 was left out "
                              "when the project was copied (%3)")
                               .arg(title, fileName, read.problem));
            break;
        case FOLTextDocument::Synopsis:
            m_lines.append(tr("The synopsis of \"%1\" is missing from this project: its file %2 was left out "
                              "when the project was copied (%3)")
                               .arg(title, fileName, read.problem));
            break;
        default:
            m_lines.append(
                tr("The text of \"%1\" is missing from this project: its file %2 was left out when "
                   "the project was copied (%3)")
                    .arg(title, fileName, read.problem));
            break;
        }
        return true;
    }
    switch (itemDocument ? itemDocument->kind() : FOLTextDocument::MainText) {
    case FOLTextDocument::Notes:
        m_lines.append(
            tr("The notes of \"%1\": its file %2 could not be read: %3").arg(title, fileName, read.problem));
        break;
    case FOLTextDocument::Synopsis:
        m_lines.append(tr("The synopsis of \"%1\": its file %2 could not be read: %3")
                           .arg(title, fileName, read.problem));
        break;
    default:
        m_lines.append(
            tr("The text of \"%1\": its file %2 could not be read: %3").arg(title, fileName, read.problem));
        break;
    }
    return true;
}

bool FOLMissingDocuments::leavesOutSynopsis(FOLProjectModel *model, const QModelIndex &index)
{
    BinderItem *item = model ? model->itemForIndex(index) : nullptr;
    // Root folders have no documents of their own.
    if (!item || !index.isValid() || isRootFolderType(item->type))
        return false;
    // The synopsis is read with the item's other documents.
    model->loadItemDocuments(item);
    return leavesOut(item->synopsisDocument);
}

void FOLMissingDocuments::add(const FOLMissingDocuments &other)
{
    for (int i = 0; i < other.m_lines.size(); ++i) {
        if (!m_lines.contains(other.m_lines.at(i))) {
            m_lines.append(other.m_lines.at(i));
            m_briefLines.append(other.m_briefLines.at(i));
            m_missing.append(other.m_missing.at(i));
        }
    }
    m_documents.unite(other.m_documents);
}

void FOLMissingDocuments::clear()
{
    m_lines.clear();
    m_briefLines.clear();
    m_missing.clear();
    m_documents.clear();
}

QString FOLMissingDocuments::text() const
{
    const int missing = int(m_missing.count(1));
    const int gone = int(m_missing.count(2));
    const int unreadable = count() - missing - gone;
    QStringList whatToDo;
    if (unreadable == count()) {
        whatToDo << (count() == 1
                         ? tr("Its file stays as it is. To include it, make the file readable for your "
                              "account (its owner can change its permissions), then close the project "
                              "and open it again.")
                         : tr("Their files stay as they are. To include them, make the files readable "
                              "for your account (their owner can change their permissions), then close "
                              "the project and open it again."));
    } else if (unreadable > 0) {
        whatToDo << tr(
            "The files that could not be read stay as they are. To include their documents, make the "
            "files readable for your account (their owner can change their permissions), then close "
            "the project and open it again.");
    }
    if (missing > 0) {
        whatToDo << (missing == 1
                         ? tr("To include the document missing from this project, copy the file it was "
                              "to be copied from, once it is readable, to its place in this project, "
                              "then close the project and open it again.")
                         : tr("To include the documents missing from this project, copy the files they "
                              "were to be copied from, once they are readable, to their places in this "
                              "project, then close the project and open it again."));
    }
    if (gone > 0) {
        whatToDo << (gone == 1 ? tr("To include the document whose file is gone, put the file back in its "
                                    "place from a backup of the project, then close the project and open it "
                                    "again.")
                               : tr("To include the documents whose files are gone, put the files back in "
                                    "their places from a backup of the project, then close the project and "
                                    "open it again."));
    }
    return m_lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + whatToDo.join(QLatin1Char(' '));
}

QString FOLMissingDocuments::note(const QString &heading) const
{
    if (isEmpty())
        return QString();
    return heading + QLatin1Char('\n') + m_lines.join(QLatin1Char('\n'));
}

QString FOLMissingDocuments::briefCountNote() const
{
    if (isEmpty())
        return QString();
    return tr("Not counted, as their files could not be read:") + QLatin1Char('\n') +
           m_briefLines.join(QLatin1Char('\n'));
}

bool FOLMissingDocuments::askToGoOn(QWidget *parent, const QString &title, const QString &atStake,
                                    const QString &goOn) const
{
    if (isEmpty())
        return true;
    QMessageBox box(QMessageBox::Warning, title, atStake + QStringLiteral("\n\n") + text(),
                    QMessageBox::NoButton, parent);
    QPushButton *goOnButton = box.addButton(goOn, QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    FOLMessageBox::run(&box);
    return box.clickedButton() == goOnButton;
}
