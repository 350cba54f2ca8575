#ifndef FOLIMPORTWARNINGBOX_H
#define FOLIMPORTWARNINGBOX_H

#include <QDialog>
#include <QPointer>

#include <memory>

class FOLProjectModel;

namespace Ui {
class FOLImportWarningBox;
}

// Tells the writer, before files are imported into a project, what importing
// does to text files and to media files meant for the Draft. The project
// model shows it (unless the writer switched it off) and imports nothing
// when it is cancelled.
class FOLImportWarningBox : public QDialog
{
    Q_OBJECT
public:
    explicit FOLImportWarningBox(QWidget *parent = nullptr);
    ~FOLImportWarningBox() override;

    // The project whose Draft and Research titles the text names.
    FOLProjectModel *model() const;
    void setModel(FOLProjectModel *model);

    // Fills in the texts again, with the current titles of the folders.
    void updateText();

    // Whether imports show the box: the "Do not show this warning again"
    // preference, switched off the moment the box is ticked.
    static bool warningEnabled();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void updateAppState(bool checked);

private:
    std::unique_ptr<Ui::FOLImportWarningBox> m_ui;
    QPointer<FOLProjectModel> m_model;
};

#endif // FOLIMPORTWARNINGBOX_H
