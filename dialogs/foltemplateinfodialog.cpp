/*
 * Lets the writer describe a project as a template and saves it among their own templates.
 * saveProjectAsTemplate() drives it all: it refuses a damaged project, runs the form, puts the
 * edited description into the model, has the model write the file and finally reports what the
 * template lacks. Within the form, setTemplateInfo() fills the widgets and templateInfo() reads
 * them back, while m_image holds the picture shown, whichever way it was chosen. The icon list's
 * last entry stands for a custom picture, and several methods find it by that position.
 */
#include "foltemplateinfodialog.h"

#include "folfiledialog.h"
#include "folfilenames.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsavefile.h"
#include "templatenames.h"
#include "ui_foltemplateinfodialog.h"
#include "usertemplatesfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageBox>

#include <algorithm>

namespace {

// "Image (*.a *.b ...)" for the formats given.
QString imageFilter(const QList<QByteArray> &formats)
{
    QStringList patterns;
    for (const QByteArray &format : formats)
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return FOLTemplateInfoDialog::tr("Image (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString documentsFolder()
{
    return FOLFileDialog::documentsFolder();
}

// A template is made whole or not at all: the project is surveyed as a
// template save surveys it, and the writer is told of every document that
// keeps it from being made, in one box. Returns whether it was refused.
bool refusedForDamage(FOLProjectModel *model, QWidget *window)
{
    // An empty list means nothing keeps the template from being made, and no box appears.
    const QStringList blockers = model->templateBlockers();
    if (blockers.isEmpty())
        return false;
    // Called documents only when each is a document's: the file of a text,
    // of a project note or of a snapshot.
    const bool documents = std::all_of(blockers.cbegin(), blockers.cend(), [](const QString &blocker) {
        // The text before the first ": " is taken as the file's path, and its parent folder
        // decides: "/p/Files/Docs/5.rtf: damaged" gives "Docs" and counts as a document. One
        // blocker from any other folder turns the wording for the whole list to files.
        const QString folder = QFileInfo(blocker.section(QStringLiteral(": "), 0, 0)).absoluteDir().dirName();
        return folder == QLatin1String("Docs") || folder == QLatin1String("ProjectNotes") ||
               folder.endsWith(QLatin1String(".snapshots"));
    });
    QMessageBox box(
        QMessageBox::Warning, FOLTemplateInfoDialog::tr("Template Not Made"),
        blockers.size() == 1
            ? (documents ? FOLTemplateInfoDialog::tr(
                               "No template was made from this project: the document below could "
                               "not be read whole, and a template would hand on what could be read "
                               "as if it were whole.")
                         : FOLTemplateInfoDialog::tr(
                               "No template was made from this project: the file below could not "
                               "be read whole, and a template would hand on what could be read as "
                               "if it were whole."))
        : documents ? FOLTemplateInfoDialog::tr(
                          "No template was made from this project: the documents below could not be "
                          "read whole, and a template would hand on what could be read as if it "
                          "were whole.")
                    : FOLTemplateInfoDialog::tr(
                          "No template was made from this project: the files below could not be "
                          "read whole, and a template would hand on what could be read as if it "
                          "were whole."),
        QMessageBox::Ok, window);
    // Each file once, with its document and what is wrong with it.
    box.setInformativeText(model->blockersText(blockers));
    FOLMessageBox::run(&box);
    // True also means the writer has already been told, so the caller stops without a box of its
    // own.
    return true;
}

// A template carries the project, not all the project folder holds: once
// one is made, the writer is told which of their own files and folders in
// the project folder it is without, and that the snapshots stay behind.
void tellLeftOut(const FOLProjectModel *model, const QString &templatePath, QWidget *window)
{
    // Starts as false so that the test below has a defined value whatever the call does with it.
    bool snapshots = false;
    const QStringList leftOut = FOLProjectFolderFormat::leftOutOfTemplate(model->path(), &snapshots);
    if (leftOut.isEmpty() && !snapshots)
        return;
    const QString project = QDir::toNativeSeparators(projectDirectory(model->path()).absolutePath());
    QStringList lines;
    bool folders = false;
    for (const QString &entry : leftOut) {
        // An entry reads as place, ": " and reason. For "Drafts/a.txt: hidden" the place is
        // "Drafts/a.txt", and skipping its 12 characters plus 2 for the separator leaves "hidden".
        const QString place = entry.section(QStringLiteral(": "), 0, 0);
        const QFileInfo info(QDir(project).absoluteFilePath(place));
        // isDir() follows links, so a link to a folder is excluded by hand and counted with the
        // files. One real folder is enough to set the flag for the whole list.
        folders = folders || (info.isDir() && !info.isSymLink());
        lines << QDir::toNativeSeparators(place) + QStringLiteral(": ") + entry.mid(place.size() + 2) +
                     QLatin1Char('.');
    }
    // With a single entry, the flag can have come from that entry alone, so it tells whether the
    // one thing left out is a folder.
    const bool folder = leftOut.size() == 1 && folders;
    QStringList told;
    told << FOLTemplateInfoDialog::tr("The template was saved at %1.")
                .arg(QDir::toNativeSeparators(templatePath));
    const QString carried = FOLTemplateInfoDialog::tr(
        "A template carries the project itself, and of your own only the files that lie straight in its "
        "folders Files, Files/Docs, Files/ProjectNotes, Settings or Snapshots and are not hidden.");
    if (!leftOut.isEmpty()) {
        const QString without =
            leftOut.size() == 1
                ? (folder
                       ? FOLTemplateInfoDialog::tr(
                             "The template was made without this folder of yours in the "
                             "project folder:\n\n%1\n\nIt stays as it is in %2, with "
                             "all it holds. %3")
                       : FOLTemplateInfoDialog::tr("The template was made without this file of yours in the "
                                                   "project folder:\n\n%1\n\nIt stays as it is in %2. %3"))
            : folders
                ? FOLTemplateInfoDialog::tr("The template was made without these files and folders of "
                                            "yours in the project folder:\n\n%1\n\nThey stay as they are "
                                            "in %2. %3")
                : FOLTemplateInfoDialog::tr("The template was made without these files of yours in the "
                                            "project folder:\n\n%1\n\nThey stay as they are in %2. %3");
        // One arg() call with three values fills the places in a single pass, so a file name that
        // itself contains "%2" is shown as it is. Chained calls would replace it with the next
        // value.
        told << without.arg(lines.join(QLatin1Char('\n')), project, carried);
    }
    if (snapshots)
        told << FOLTemplateInfoDialog::tr("The project's snapshots are not part of a template: they stay in "
                                          "%1, and a project made from the template starts without any.")
                    .arg(project);
    // Files of the writer's that are missing from the template make this a warning; snapshots
    // alone are just information.
    FOLMessageBox::notify(leftOut.isEmpty() ? QMessageBox::Information : QMessageBox::Warning, window,
                          leftOut.isEmpty() ? FOLTemplateInfoDialog::tr("Template Made Without Snapshots")
                          : folder          ? FOLTemplateInfoDialog::tr("Template Made Without a Folder")
                          : leftOut.size() == 1
                              ? FOLTemplateInfoDialog::tr("Template Made Without a File")
                              : FOLTemplateInfoDialog::tr("Template Made Without Some Files"),
                          told.join(QStringLiteral("\n\n")));
}

} // namespace

// Fills both lists with untranslated keys as item data and leaves the visible texts to
// fillTexts(), which can then run again for another language without touching the selection.
FOLTemplateInfoDialog::FOLTemplateInfoDialog(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::FOLTemplateInfoDialog>())
{
    m_ui->setupUi(this);
    m_ui->iconDisplay->setBackgroundRole(QPalette::Midlight);

    for (const QString &key : templateCategories())
        m_ui->categoryCombo->addItem(QIcon(), QString(), key);
    for (const QString &name : templateIconNames())
        m_ui->iconCombo->addItem(QIcon(), QString(), name);
    m_ui->iconCombo->insertSeparator(m_ui->iconCombo->count());
    // The custom entry must stay last and without data: other methods find it at count() - 1, and
    // updateIconDisplay() recognizes it by its empty name. Icons added later belong before the
    // separator.
    m_ui->iconCombo->addItem(QString());
    fillTexts();

    // activated is emitted for the writer's choice and not for setCurrentIndex(), so
    // setTemplateInfo() can select the custom entry without opening a file dialog.
    connect(m_ui->iconCombo, QOverload<int>::of(&QComboBox::activated), this,
            &FOLTemplateInfoDialog::updateIconDisplay);
    connect(m_ui->saveIconButton, &QPushButton::clicked, this, &FOLTemplateInfoDialog::saveIconAsFile);
}

FOLTemplateInfoDialog::~FOLTemplateInfoDialog() = default;

// Derives each text from the key stored with its entry, so it needs the lists filled first and can
// be repeated at every language change.
void FOLTemplateInfoDialog::fillTexts()
{
    for (int index = 0; index < m_ui->categoryCombo->count(); ++index)
        m_ui->categoryCombo->setItemText(
            index, categoryDisplayName(m_ui->categoryCombo->itemData(index).toString()));
    const int custom = m_ui->iconCombo->count() - 1;
    for (int index = 0; index < custom; ++index)
        m_ui->iconCombo->setItemText(index, iconDisplayName(m_ui->iconCombo->itemData(index).toString()));
    m_ui->iconCombo->setItemText(custom, tr("Custom..."));
    m_ui->storageLocationLabel->setText(
        tr("Templates are saved in %1").arg(QDir::toNativeSeparators(userTemplatesFolder())));
}

void FOLTemplateInfoDialog::setTemplateInfo(const TemplateInfo &info)
{
    m_ui->titleEdit->setText(info.title());
    // findData() gives -1 for a category that is not in the list; qMax turns that into 0, the
    // first category.
    m_ui->categoryCombo->setCurrentIndex(qMax(0, m_ui->categoryCombo->findData(info.category())));
    m_ui->descriptionEdit->setPlainText(info.description());
    const int custom = m_ui->iconCombo->count() - 1;
    // An empty name means a custom picture. A name the list does not know gives -1 and also ends
    // at the custom entry, so the picture shown below still matches the selection.
    const int icon = info.imageName().isEmpty() ? custom : m_ui->iconCombo->findData(info.imageName());
    m_ui->iconCombo->setCurrentIndex(icon < 0 ? custom : icon);
    showImage(info.image());
}

TemplateInfo FOLTemplateInfoDialog::templateInfo() const
{
    TemplateInfo info;
    info.setTitle(m_ui->titleEdit->text());
    info.setCategory(m_ui->categoryCombo->currentData().toString());
    info.setDescription(m_ui->descriptionEdit->toPlainText());
    // For the custom entry the picture itself is stored; for the others the name from the item
    // data is enough.
    if (m_ui->iconCombo->currentIndex() == m_ui->iconCombo->count() - 1) {
        // A picture that could not be read keeps the blank picture's name.
        if (!m_image.isNull())
            info.setImageName(QString());
        info.setCustomImage(m_image);
    } else {
        info.setImageName(m_ui->iconCombo->currentData().toString());
    }
    return info;
}

// The one place where m_image changes, which keeps the display and the picture that templateInfo()
// and saveIconAsFile() use the same. A null image clears the display.
void FOLTemplateInfoDialog::showImage(const QImage &image)
{
    m_image = image;
    m_ui->iconDisplay->setPixmap(QPixmap::fromImage(image));
}

// Handles the writer's choice in the icon list: a named icon is shown at once, through a temporary
// TemplateInfo that finds its picture, while the custom entry asks for an image file.
void FOLTemplateInfoDialog::updateIconDisplay(int index)
{
    const QString name = m_ui->iconCombo->itemData(index).toString();
    if (!name.isEmpty()) {
        TemplateInfo info;
        info.setImageName(name);
        showImage(info.image());
        return;
    }
    const QString fileName = FOLFileDialog::getOpenFileName(
        window(), tr("Open Image"), documentsFolder(), imageFilter(QImageReader::supportedImageFormats()));
    // Cancelling leaves the custom entry selected and shows the picture of a fresh TemplateInfo,
    // not the one shown before.
    if (fileName.isEmpty()) {
        showImage(TemplateInfo().image());
        return;
    }
    QImageReader reader(fileName);
    // A picture claiming an enormous size is not decoded.
    const QSize size = reader.size();
    QImage image;
    // The size is invalid when the format cannot tell it before decoding, and such a picture is
    // read anyway. A side of 8192 pixels is accepted, one of 8193 is not.
    if (!size.isValid() || (size.width() <= 8192 && size.height() <= 8192))
        image = reader.read();
    // The longer side becomes 128 and the proportions stay: 512 x 256 becomes 128 x 64, and a 32 x
    // 32 picture grows to 128 x 128. A file that gave no picture shows as a null image.
    showImage(image.isNull() ? QImage()
                             : image.scaled(QSize(128, 128), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Each step runs only if the one before succeeded, and a failure adds its reason to the list, so
// that a single box at the end reports it.
void FOLTemplateInfoDialog::saveIconAsFile()
{
    const QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    const QString fileName =
        FOLFileDialog::getSaveFileName(window(), tr("Save Icon As"), documentsFolder(), imageFilter(formats));
    if (fileName.isEmpty() || m_image.isNull())
        return;
    // A name without an ending gets a PNG picture.
    QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    // The ending picks the format: "Icon.PNG" gives "png". Without one, the data is PNG but the
    // file name stays as it was typed.
    if (format.isEmpty())
        format = "png";
    FOLSaveFile file(fileName);
    QStringList reasons;
    // Tested before the file is opened, so an ending that no writer supports never gets as far as
    // touching the place.
    if (!formats.contains(format)) {
        reasons.append(tr("%1: no picture can be written in the format \"%2\"")
                           .arg(fileName, QString::fromLatin1(format)));
    } else if (!file.open(QIODevice::WriteOnly)) {
        reasons.append(file.failure());
    } else {
        QImageWriter writer(&file, format);
        if (!writer.write(m_image)) {
            reasons.append(fileName + QStringLiteral(": ") + writer.errorString());
            // A picture written in part must not be committed; commit() is reached only when the
            // writer reported success.
            file.cancelWriting();
        } else if (!file.commit()) {
            reasons.append(file.failure());
        }
    }
    if (!reasons.isEmpty())
        FOLMessageBox::couldNotSave(this, FOLMessageBox::File, fileName, reasons, QMessageBox::Ok);
}

// Returns true only once the template file is written. False covers a null model, a damaged
// project, a cancelled form, a declined replacement and a failed save; the writer has seen a box
// for the damage and the failure.
bool FOLTemplateInfoDialog::saveProjectAsTemplate(FOLProjectModel *model, QWidget *window)
{
    if (!model)
        return false;
    // Told before the writer fills in the form for nothing.
    if (refusedForDamage(model, window))
        return false;
    FOLTemplateInfoDialog dialog(window);
    dialog.setTemplateInfo(model->templateInfo());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const TemplateInfo info = dialog.templateInfo();
    // saveAsTemplate() is given nothing but the path, so the model must hold the new description
    // before it is called. The model keeps it even when the writer then declines to replace a
    // file.
    model->setTemplateInfo(info);

    // A file name that is no more than its ending would be hidden, and so
    // never listed.
    QString name = safeFileName(info.title());
    if (name.isEmpty())
        name = tr("Untitled");
    // The title names the file: if safeFileName() returns "Novel", the template becomes
    // "Novel.foliatemplate" in the writer's templates folder. Two templates with the same title
    // therefore meet at one path, which the question below settles.
    const QString path =
        QDir(userTemplatesFolder()).absoluteFilePath(name + QStringLiteral(".foliatemplate"));
    if (QFileInfo::exists(path) &&
        FOLMessageBox::alreadyExists(window, FOLMessageBox::File, path, QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
        return false;
    if (!model->saveAsTemplate(path)) {
        // The box says already that the file could not be saved: each
        // reason says only why.
        const QString said =
            FOLMessageBox::tr("Could not save the file at %1.").arg(QFileInfo(path).absoluteFilePath());
        QStringList errors;
        for (QString error : model->saveErrors()) {
            // With the sentence built above as prefix, "Could not save the file at
            // /t/Novel.foliatemplate. Disk full" shrinks to "Disk full". The prefix is translated
            // in the context of FOLMessageBox, so it matches only errors worded through that same
            // text.
            if (error.startsWith(said))
                error = error.mid(said.size()).trimmed();
            // An error that was nothing but the prefix is empty by now and is dropped, so the list
            // may end up empty.
            if (!error.isEmpty())
                errors << error;
        }
        // Refused for a document that could not be read whole (damaged
        // while the form was open) is no failure to write: nothing was
        // written, and the reason is the document.
        if (!refusedForDamage(model, window))
            FOLMessageBox::couldNotSave(window, FOLMessageBox::File, path, errors, QMessageBox::Ok);
        return false;
    }
    // Comes after the successful save because its text says that the template was saved.
    tellLeftOut(model, path, window);
    return true;
}

void FOLTemplateInfoDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        // Runs after retranslateUi() so that the texts set here stand over any the form gives the
        // same widgets. The list entries were added in code, so their names are renewed here.
        fillTexts();
    }
}
