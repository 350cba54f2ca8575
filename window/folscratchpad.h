#ifndef FOLSCRATCHPAD_H
#define FOLSCRATCHPAD_H

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class FOLProjectModel;
class QAction;
class QCheckBox;
class QModelIndex;
class QMenu;
class QPushButton;
class FOLTextMimeData;
class QTextEdit;
class QTimer;

namespace Ui {
class FOLScratchPad;
}

// A floating notepad that belongs to the application rather than to a
// project: one rich text editor that stays on top of the other windows and
// turns half transparent while the application is not active. Its text
// survives from run to run in "ScratchPad.rtf" of the per-user data folder,
// and "Send to Project..." appends it (or only its selection) to a document
// of any open project, or copies it into a new document under any item.
//
// The text is written whenever the pad is hidden or closed, when the
// application is about to quit (whichever way it ends), when the pad goes,
// and two seconds after the writer stopped typing (a crash then loses at most
// those seconds), each time only when it changed since it was last written.
class FOLScratchPad : public QWidget
{
    Q_OBJECT
public:
    explicit FOLScratchPad(QWidget *parent = nullptr);
    ~FOLScratchPad() override;

    // Where the pad keeps its text.
    static QString filePath();
    // Writes the text to the pad's file, making its folder first, unless it
    // is unchanged since it was read or written. False when the write failed
    // (the file then keeps what it held), with "<file>: <reason>" in reason
    // when given.
    bool save(QString *reason = nullptr);
    // Saves, and when that fails tells the writer why: once until a write
    // succeeds again (the pad saves every few seconds while it is typed in),
    // unless asked to tell again.
    bool saveOrTell(bool evenIfTold = false);

    QTextEdit *textEdit() const;
    QPushButton *sendToButton() const;
    QCheckBox *selectionOnlyBox() const;
    QAction *appendAction() const { return m_appendAction; }
    QAction *copyAction() const { return m_copyAction; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // Entries of the send-to menu; each finds its project and item through the sending action.
    void appendToDocument();
    void copyAsChild();

private slots:
    void updateMenuActions();
    void updateCheckBox();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setOpacity(qreal opacity);
    // After a read that failed: copies the file aside and words what the
    // writer is told when the pad shows.
    void keepDamagedFile();
    // The project model and the item that the sending action of a send-to
    // entry stands for, through the menus recorded in the map.
    FOLProjectModel *targetOf(const QMap<QMenu *, QString> &map, QModelIndex *item) const;
    // What is sent: the selection when asked for and there is one, else everything.
    // What is sent, its pictures with it.
    std::unique_ptr<FOLTextMimeData> sentText() const;

    std::unique_ptr<Ui::FOLScratchPad> m_form;
    QAction *m_appendAction = nullptr;
    QAction *m_copyAction = nullptr;
    QMap<QMenu *, QString> m_appendMap;
    QMap<QMenu *, QString> m_copyMap;
    bool m_applicationActive = true;
    QTimer *m_saveTimer = nullptr;
    // The file was there but could not be read whole, nor kept aside: it is never replaced.
    bool m_unreadable = false;
    // What the writer is told when the pad first shows, after a read that failed.
    QString m_damagedNotice;
    // The writer was told of a failed write and has not seen one succeed since.
    bool m_failureTold = false;
};

#endif // FOLSCRATCHPAD_H
