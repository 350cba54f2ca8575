#ifndef FOLSEARCHEDIT_H
#define FOLSEARCHEDIT_H

#include <QWidget>

class FOLCollectionMetaData;
class FOLIconOnlyButton;
class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QTimer;

// The search field of the main tool bar: a frameless line edit between a
// magnifier, whose menu chooses where and how to search, and a clear button.
// Half a second after the last keystroke, Return or menu choice it describes
// the search as a recent-search collection; the window hands that to the binder.
class FOLSearchEdit : public QWidget
{
    Q_OBJECT
public:
    explicit FOLSearchEdit(QWidget *parent = nullptr);
    ~FOLSearchEdit() override;

    QString text() const;
    // The search the field describes now.
    FOLCollectionMetaData buildCollection() const;

    QLineEdit *lineEdit() const { return m_lineEdit; }
    FOLIconOnlyButton *clearButton() const { return m_clearButton; }
    FOLIconOnlyButton *searchButton() const { return m_searchButton; }
    QMenu *searchMenu() const { return m_menu; }
    QActionGroup *scopeGroup() const { return m_scopeGroup; }
    QActionGroup *operatorGroup() const { return m_operatorGroup; }
    QActionGroup *documentScopeGroup() const { return m_documentScopeGroup; }
    QActionGroup *compileSettingGroup() const { return m_compileSettingGroup; }
    QAction *draftOnlyAction() const { return m_draftOnlyAction; }
    QAction *caseSensitiveAction() const { return m_caseSensitiveAction; }

public slots:
    void clear();
    void copy();
    void cut();
    void paste();
    void redo();
    void selectAll();
    void setText(const QString &text);
    void undo();

    void emitCollectionChanged();
    // The clear button shows only while there is text to clear.
    void updateClearVisibility();
    // Makes the checked action the only checked one of the document scope
    // choices (which may also have none).
    void scopeActionTriggered(QAction *action);

signals:
    void collectionChanged(const FOLCollectionMetaData &collection);
    // The line edit's own.
    void cursorPositionChanged(int oldPosition, int newPosition);
    void editingFinished();
    void returnPressed();
    void selectionChanged();
    void textChanged(const QString &text);
    void textEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAction *addChoice(QActionGroup *group, const QString &text, int data, bool checked);
    QAction *addHeader(const QString &text);

    QLineEdit *m_lineEdit = nullptr;
    FOLIconOnlyButton *m_clearButton = nullptr;
    FOLIconOnlyButton *m_searchButton = nullptr;
    QMenu *m_menu = nullptr;
    QActionGroup *m_scopeGroup = nullptr;
    QActionGroup *m_operatorGroup = nullptr;
    QActionGroup *m_documentScopeGroup = nullptr;
    QActionGroup *m_compileSettingGroup = nullptr;
    QAction *m_draftOnlyAction = nullptr;
    QAction *m_caseSensitiveAction = nullptr;
    // Restarted by every change: one search after a burst of them.
    QTimer *m_timer = nullptr;
};

#endif // FOLSEARCHEDIT_H
