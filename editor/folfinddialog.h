#ifndef FOLFINDDIALOG_H
#define FOLFINDDIALOG_H

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTextDocument>

#include <memory>

class QAction;
class QPushButton;

namespace Ui {
class FindDialog;
}

// The project window's find and replace dialog. It searches nothing itself:
// it sends the search text, the replacement, the scope and the options to one
// search target, any object with the slots
//   find(QString,bool,QTextDocument::FindFlags)
//   replaceSelection(QString)
//   replaceAll(QString,bool,QTextDocument::FindFlags,QString)
// found by signature, so that a text editor, the composite editor and a web
// archive viewer (which only finds) all serve. Buttons the target cannot
// serve, or that lack their text, are disabled.
//
// The bool that travels with a search or a Replace All is "Selected Text";
// the flags are 1 backward, 2 case-sensitive, 4 match at a word start, 8 at a
// word end (12 whole words).
class FOLFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FOLFindDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FOLFindDialog() override;

    // Lets the window's Find Next, Find Previous and Replace commands press
    // the matching buttons, also while the dialog is hidden; a disabled button
    // does nothing.
    void connectActions(QAction *findNext, QAction *findPrevious, QAction *replace);

    QObject *searchTarget() const { return m_searchTarget; }
    // The flags of a forward search built from the options.
    QTextDocument::FindFlags findFlags() const;

signals:
    void findClicked(const QString &text, bool inSelection, QTextDocument::FindFlags flags);
    void replaceAllClicked(const QString &text, bool inSelection, QTextDocument::FindFlags flags,
                           const QString &replacement);
    void replaceCurrentClicked(const QString &replacement);

public slots:
    // Searches in widget from now on: an editor of a composite editor stands
    // for the composite editor, the page of a web archive viewer for the
    // viewer. Null: no target.
    void setSearchTarget(QWidget *widget);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void findNext();
    void findPrevious();
    void replaceSingle();
    void replaceAndFind();
    void replaceAll();
    void updateButtonState();
    void targetDestroyed();

private:
    bool selectedTextOnly() const;
    void pressAtOnce(QPushButton *button);

    std::unique_ptr<Ui::FindDialog> m_ui;
    QPointer<QObject> m_searchTarget;
    bool m_targetCanFind = false;
    bool m_targetCanReplace = false;
    // Everything connected for the current target, undone when it changes.
    QList<QMetaObject::Connection> m_targetConnections;
};

#endif // FOLFINDDIALOG_H
