#ifndef FOLEARLIERCOMPILEDRAFT_H
#define FOLEARLIERCOMPILEDRAFT_H

#include "folcompiledraft.h"

class FOLEarlierCompileFormatting;
class QTabWidget;

// The earlier build's Compile dialog: its pages are the tabs "Content",
// "Formatting", "Separators" and "Text Options" of one tab widget, in place
// of the category list, and the choice of what each item compiles sits on
// the Formatting tab instead of a page of its own.
class FOLEarlierCompileDraft : public FOLCompileDraft
{
    Q_OBJECT
public:
    explicit FOLEarlierCompileDraft(QWidget *parent = nullptr);

    static FOLCompileDraft *make(QWidget *parent) { return new FOLEarlierCompileDraft(parent); }

    QTabWidget *tabWidget() const { return m_tabs; }
    FOLEarlierCompileFormatting *earlierFormattingPage() const { return m_earlierFormatting; }

public slots:
    void toggleDetails() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QTabWidget *m_tabs = nullptr;
    FOLEarlierCompileFormatting *m_earlierFormatting = nullptr;
};

#endif // FOLEARLIERCOMPILEDRAFT_H
