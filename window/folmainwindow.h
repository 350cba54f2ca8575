#ifndef FOLMAINWINDOW_H
#define FOLMAINWINDOW_H

#include <QMainWindow>

class FOLProjectModel;

// The window of one open project. It takes the project model as its child,
// enters the application's list of open windows while it is built and is
// deleted once closed. Closing saves the project first; when the save fails
// the writer chooses between keeping the window open and closing it without
// saving.
class FOLMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit FOLMainWindow(FOLProjectModel *model);
    ~FOLMainWindow() override;

    FOLProjectModel *projectModel() const { return m_model; }
    // The project's folder path, as the model holds it.
    QString projectPath() const;

    // Asks for a new place for the project and saves it there: the "Save As"
    // dialog in the documents folder, ".folia" appended unless the name ends
    // in ".folia" or ".foliax", a place in or around an open project refused,
    // an existing one replaced only when the writer agrees. The parent, when
    // given, is retitled. False when the writer cancelled or declined, or
    // when the save failed (the writer is told).
    static bool saveProjectAs(QWidget *parent, FOLProjectModel *model);

public slots:
    bool saveAs();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Asked after a failed save: whether to close all the same.
    bool closeWithoutSaving();
    void updateTitle();

    FOLProjectModel *m_model = nullptr;
    bool m_registered = false;
};

#endif // FOLMAINWINDOW_H
