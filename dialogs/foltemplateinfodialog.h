#ifndef FOLTEMPLATEINFODIALOG_H
#define FOLTEMPLATEINFODIALOG_H

#include "templateinfo.h"

#include <QDialog>
#include <QImage>

#include <memory>

class FOLProjectModel;

namespace Ui {
class FOLTemplateInfoDialog;
}

// Describes a project as a template before it is saved as one: its title,
// category, description and icon (a built-in picture or one of the writer's
// own). Shown by the project window's "Save As Template" command.
class FOLTemplateInfoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FOLTemplateInfoDialog(QWidget *parent = nullptr);
    ~FOLTemplateInfoDialog() override;

    void setTemplateInfo(const TemplateInfo &info);
    // A new record of what the controls show.
    TemplateInfo templateInfo() const;

    // Asks for the project's description as a template (parented to the
    // window), stores it in the project and saves the project as a template
    // file in the writer's templates folder, named after the title. Asks
    // before replacing a template of that name and tells the writer when the
    // template could not be written, or, once it is written, which of their
    // own files and folders in the project folder it is without and that the
    // snapshots stay in the project. True when a template was written.
    static bool saveProjectAsTemplate(FOLProjectModel *model, QWidget *window);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    // Shows the picture of the icon entry; the last entry asks for a file.
    void updateIconDisplay(int index);
    void saveIconAsFile();

private:
    void fillTexts();
    void showImage(const QImage &image);

    std::unique_ptr<Ui::FOLTemplateInfoDialog> m_ui;
    // The picture shown, kept as it was given: a picture turned into a
    // pixmap and back is not always the same picture.
    QImage m_image;
};

#endif // FOLTEMPLATEINFODIALOG_H
