#ifndef FOLPROJECTTARGETS_H
#define FOLPROJECTTARGETS_H

#include "drafttarget.h"
#include "sessiontarget.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class FOLProjectModel;
class QScrollArea;

namespace Ui {
class FOLProjectTargets;
}

// "Project Targets": a small window of its own where the writer sets the
// draft target (the size of the whole manuscript) and the session target
// (what to write since the session counts were last reset) and watches the
// progress towards both while writing. The targets belong to the project;
// the window shows them when it opens and writes each change back into the
// project as the writer makes it.
//
// The project window makes one on first use and keeps it:
//     targets = new FOLProjectTargets(window);
//     targets->setProjectModel(model);
// and every time the writer asks for it:
//     targets->show();
//     targets->raise();
class FOLProjectTargets : public QWidget
{
    Q_OBJECT
public:
    // Counts are taken again this long after the last change of the project.
    static constexpr int RecountDelay = 500;

    explicit FOLProjectTargets(QWidget *parent = nullptr);
    ~FOLProjectTargets() override;

    void setProjectModel(FOLProjectModel *model);

    // The totals of the last count.
    int draftWords() const { return m_draftWords; }
    int draftCharacters() const { return m_draftCharacters; }
    int sessionWords() const { return m_sessionWords; }
    int sessionCharacters() const { return m_sessionCharacters; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void updateLabels();
    void updateProgress();
    void updateCounts();
    void reflectChanges();
    void resetSessionCounts();
    void storeTargets();

private:
    // Fills the panel with the project's targets.
    void showTargets();
    // A target with the values the panel shows in place of its own.
    DraftTarget shownDraftTarget(DraftTarget draft) const;
    SessionTarget shownSessionTarget(SessionTarget session) const;

    std::unique_ptr<Ui::FOLProjectTargets> m_ui;
    QPointer<FOLProjectModel> m_model;
    QTimer m_recountTimer;
    bool m_showingTargets = false;
    // The area of the documents not counted (see FOLWindowOnScreen).
    QScrollArea *m_missingArea = nullptr;
    // Whether the window was shown (and so placed) yet.
    bool m_placed = false;
    // The targets as the panel showed them last.
    DraftTarget m_shownDraft;
    SessionTarget m_shownSession;
    int m_draftWords = 0;
    int m_draftCharacters = 0;
    int m_sessionWords = 0;
    int m_sessionCharacters = 0;
};

#endif // FOLPROJECTTARGETS_H
