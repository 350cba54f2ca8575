#ifndef FOLCOMPILEDRAFT_H
#define FOLCOMPILEDRAFT_H

#include "folprojectmodel.h"

#include "folcompileoptions.h"
#include "folmissingdocuments.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QVariant>

#include <memory>

class FOLCompileContent;
class FOLCompileElements;
class FOLCompileFormatting;
class FOLCompileSeparators;
class FOLCompileSettings;
class FOLCompileTextOptions;
class FOLLoadCompileSettings;
class FOLSaveCompileSettings;
class QTextDocument;

namespace Ui {
class FOLCompileDraft;
}

// The Compile dialog of a project window: a preset ("Format As:"), an output
// ("Compile For:") and, behind "...", the five pages of settings. "Compile"
// stores the pages in the project's compile settings, compiles the items the
// Contents page chooses and writes the document in the chosen format. The
// window keeps one for its whole life; the project statistics compile
// through it with the settings it shows.
class FOLCompileDraft : public QDialog
{
    Q_OBJECT
public:
    enum ConversionFlag {
        StripAnnotations = FOLCompileOptions::StripAnnotations,
        InlineAnnotations = FOLCompileOptions::InlineAnnotations,
        StripFootnotes = FOLCompileOptions::StripFootnotes,
        EndNotes = FOLCompileOptions::EndNotes
    };
    enum Page {
        ContentsPage = 0,
        FormattingPage = 1,
        ElementsPage = 2,
        SeparatorsPage = 3,
        TextOptionsPage = 4
    };

    explicit FOLCompileDraft(QWidget *parent = nullptr);
    ~FOLCompileDraft() override;

    // A new Compile dialog of the program's kind: this one unless the program
    // installed another maker.
    using Maker = FOLCompileDraft *(*)(QWidget *parent);
    static FOLCompileDraft *create(QWidget *parent = nullptr);
    static void setMaker(Maker maker);

    // The first call makes the project's compile settings store; every call
    // reloads the pages. The store follows the project wherever it is saved.
    void setProjectModel(FOLProjectModel *model);
    FOLProjectModel *projectModel() const { return m_model; }
    FOLCompileSettings *settings() const { return m_settings; }
    // Fills every page from the store and the Contents page from the binder,
    // first taking what another program wrote into the store's files since
    // this dialog read or wrote them.
    void loadSettings();
    // Writes every page into the store; a setting another program changed
    // since, that the pages left as they were, is taken, and the pages show it.
    void saveSettings();

    // The items the Contents page chooses, in binder order.
    QModelIndexList compileItems() const;
    int conversionFlags() const;
    // The settings the pages show.
    FOLCompileOptions options() const;
    // A new document owned by the caller. What is written for the writer
    // marks the documents read only in part (markReadInPart); what is only
    // counted does not.
    QTextDocument *compile(QObject *parent, const QModelIndexList &indexes, int flags,
                           bool markReadInPart = false);
    QList<QTextDocumentFragment> endNotes() const { return m_endNotes; }
    // What the last compile left out because the files could not be read.
    const FOLMissingDocuments &missingDocuments() const { return m_missing; }

    FOLCompileContent *contentPage() const { return m_content; }
    FOLCompileFormatting *formattingPage() const { return m_formatting; }
    FOLCompileElements *elementsPage() const { return m_elements; }
    FOLCompileSeparators *separatorsPage() const { return m_separators; }
    FOLCompileTextOptions *textOptionsPage() const { return m_textOptions; }
    FOLLoadCompileSettings *loadDialog() const { return m_loadDialog; }

public slots:
    virtual void toggleDetails();
    void saveCurrentSetting();
    void loadSetting();
    void activatePreset(int row);
    void selectCustom();

    // Stores the pages, then closes.
    void done(int result) override;
    // Compiles and writes the document; closes once it is printed or written.
    // Stays open when there is nothing to compile, when the file dialog is
    // cancelled, when the writer declines to replace a file or cannot write,
    // and when a document that could not be read would be left out and the
    // writer chooses not to go on without it.
    void accept() override;

protected:
    void changeEvent(QEvent *event) override;
    // Once the details are open: the dialog takes the size its pages ask
    // for, as far as the screen has room, and stands wholly on the screen,
    // its buttons with it.
    void keepOnScreen();

private:
    // The file of the preset "Format As:" shows; empty for "Custom".
    QString shownPresetPath() const;
    // Fills every page from the store as it is.
    void showSettings();
    // Sets "Compile For:" and "Format As:" as the project settings hold them.
    void showProjectChoices();
    // Takes into the stores what another program wrote into their files
    // since this dialog read or wrote them, where this window left the value
    // as it was; told to the writer. True when it took anything.
    bool takeChangedElsewhere();
    // What the stores' files hold now, as what this dialog read or wrote.
    void rememberStoredValues();
    // After the project was saved under another name: the store is the
    // copy's, holding what this dialog held.
    void followProjectPath();

    std::unique_ptr<Ui::FOLCompileDraft> m_ui;
    FOLCompileContent *m_content = nullptr;
    FOLCompileFormatting *m_formatting = nullptr;
    FOLCompileElements *m_elements = nullptr;
    FOLCompileSeparators *m_separators = nullptr;
    FOLCompileTextOptions *m_textOptions = nullptr;
    FOLLoadCompileSettings *m_loadDialog = nullptr;
    FOLSaveCompileSettings *m_saveDialog = nullptr;
    QPointer<FOLProjectModel> m_model;
    FOLCompileSettings *m_settings = nullptr;
    QList<QTextDocumentFragment> m_endNotes;
    FOLMissingDocuments m_missing;
    bool m_loading = false;
    // The settings files' keys as this dialog read or wrote them last.
    QMap<QString, QVariant> m_storedValues;
    QMap<QString, QVariant> m_storedProjectValues;
    // The preset shown in "Format As:" while the preset list is rebuilt
    // (empty for "Custom"), so that the rebuild does not change the choice.
    QString m_shownPresetPath;
    // "Compile For:" and "Format As:" as shown from the project settings:
    // what the writer left as shown is not written over what is stored.
    int m_shownFormat = 0;
    QString m_shownPreset;
    // A preset applied, or the pages changed, here since they were shown.
    bool m_presetChosen = false;
};

#endif // FOLCOMPILEDRAFT_H
