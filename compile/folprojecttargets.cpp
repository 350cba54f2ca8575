#include "folprojecttargets.h"

#include "folhelddocument.h"
#include "folmissingdocuments.h"
#include "folprojectmodel.h"
#include "folwindowonscreen.h"
#include "ui_folprojecttargets.h"

#include <QCloseEvent>
#include <QEvent>
#include <QScrollArea>

namespace {

enum TrackIndex { TrackWords = 0, TrackCharacters = 1 };

int trackIndex(ProjectTargetType type)
{
    return type == ProjectTargetType::Words ? TrackWords : TrackCharacters;
}

ProjectTargetType trackType(int index)
{
    return index == TrackWords ? ProjectTargetType::Words : ProjectTargetType::Characters;
}

// A bar without a target stays empty: a range of 0 to 0 would show Qt's
// busy indicator, as if something were at work.
void showProgress(QProgressBar *bar, int target, int total)
{
    bar->setRange(0, target > 0 ? target : 1);
    bar->setValue(target > 0 ? qBound(0, total, target) : 0);
}

} // namespace

FOLProjectTargets::FOLProjectTargets(QWidget *parent)
    : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::FOLProjectTargets>())
{
    m_ui->setupUi(this);
    // What was not counted can name many documents: it stands in an area
    // that grows with it as far as the screen allows, and scrolls past that.
    m_missingArea = FOLWindowOnScreen::scrolling(m_ui->missingLabel);
    m_missingArea->setObjectName(QStringLiteral("missingArea"));
    m_recountTimer.setInterval(RecountDelay);
    m_recountTimer.setSingleShot(true);
    connect(&m_recountTimer, &QTimer::timeout, this, &FOLProjectTargets::reflectChanges);

    connect(m_ui->draftCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &FOLProjectTargets::updateProgress);
    connect(m_ui->sessionCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &FOLProjectTargets::updateProgress);
    for (QComboBox *type : {m_ui->draftType, m_ui->sessionType}) {
        connect(type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &FOLProjectTargets::updateProgress);
        connect(type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &FOLProjectTargets::updateLabels);
    }
    connect(m_ui->draftCheck, &QCheckBox::toggled, this, &FOLProjectTargets::updateCounts);
    // Every change the writer makes goes into the project at once, so that the
    // next save (the autosave included) writes it; kept only in the window, a
    // target would be lost to a crash while the window stays open.
    connect(m_ui->draftCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &FOLProjectTargets::storeTargets);
    connect(m_ui->sessionCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &FOLProjectTargets::storeTargets);
    connect(m_ui->draftType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLProjectTargets::storeTargets);
    connect(m_ui->sessionType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FOLProjectTargets::storeTargets);
    connect(m_ui->draftCheck, &QCheckBox::toggled, this, &FOLProjectTargets::storeTargets);
    connect(m_ui->resetButton, &QPushButton::clicked, this, &FOLProjectTargets::resetSessionCounts);
    updateProgress();
}

FOLProjectTargets::~FOLProjectTargets() = default;

void FOLProjectTargets::setProjectModel(FOLProjectModel *model)
{
    if (m_model) {
        disconnect(m_model, nullptr, &m_recountTimer, nullptr);
        disconnect(m_model, nullptr, this, nullptr);
    }
    m_model = model;
    if (!m_model)
        return;
    const auto restart = [this] { m_recountTimer.start(); };
    connect(m_model, &QAbstractItemModel::dataChanged, &m_recountTimer, restart);
    connect(m_model, &QAbstractItemModel::layoutChanged, &m_recountTimer, restart);
    connect(m_model, &QAbstractItemModel::rowsInserted, &m_recountTimer, restart);
    connect(m_model, &QAbstractItemModel::rowsRemoved, &m_recountTimer, restart);
    // After Save As the files it names are the copy's.
    connect(m_model, &FOLProjectModel::pathChanged, &m_recountTimer, restart);
    // A save may take in the targets another program saved into the
    // project: the panel then shows them.
    const auto follow = [this] {
        if (isVisible())
            showTargets();
    };
    connect(m_model, &FOLProjectModel::modifiedChanged, this, follow);
    connect(m_model, &FOLProjectModel::saveFinished, this, follow);
    if (isVisible())
        showTargets();
}

void FOLProjectTargets::showTargets()
{
    if (!m_model)
        return;
    // Showing the project's targets is no change of them.
    m_showingTargets = true;
    const DraftTarget draft = m_model->draftTarget();
    m_ui->draftType->setCurrentIndex(trackIndex(draft.type));
    m_ui->draftCount->setValue(draft.count);
    m_ui->draftCheck->setChecked(draft.countIncludedOnly);
    const SessionTarget session = m_model->sessionTarget();
    m_ui->sessionType->setCurrentIndex(trackIndex(session.type));
    m_ui->sessionCount->setValue(session.count);
    m_showingTargets = false;
    m_shownDraft = shownDraftTarget(draft);
    m_shownSession = shownSessionTarget(session);
    updateCounts();
    updateLabels();
}

DraftTarget FOLProjectTargets::shownDraftTarget(DraftTarget draft) const
{
    draft.count = m_ui->draftCount->value();
    draft.type = trackType(m_ui->draftType->currentIndex());
    draft.countIncludedOnly = m_ui->draftCheck->isChecked();
    return draft;
}

SessionTarget FOLProjectTargets::shownSessionTarget(SessionTarget session) const
{
    session.count = m_ui->sessionCount->value();
    session.type = trackType(m_ui->sessionType->currentIndex());
    return session;
}

void FOLProjectTargets::showEvent(QShowEvent *event)
{
    showTargets();
    QWidget::showEvent(event);
    // First shown over the project window (without a window manager it
    // would open at the screen's corner, over the window's menus) unless
    // given a place; later where the writer left it. Either way wholly on
    // the screen.
    const bool placed = m_placed || testAttribute(Qt::WA_Moved);
    FOLWindowOnScreen::fit(this, m_missingArea,
                           placed ? FOLWindowOnScreen::WhereItStands : FOLWindowOnScreen::OverItsParent);
    m_placed = true;
}

void FOLProjectTargets::closeEvent(QCloseEvent *event)
{
    storeTargets();
    QWidget::closeEvent(event);
}

void FOLProjectTargets::storeTargets()
{
    if (!m_model || m_showingTargets)
        return;
    // Only what the writer changed here is stored: a value the panel shows
    // as it showed it stays as the project holds it, which may be newer (a
    // save took in what another program saved).
    const DraftTarget shownDraft = shownDraftTarget(m_shownDraft);
    const SessionTarget shownSession = shownSessionTarget(m_shownSession);
    DraftTarget draft = m_model->draftTarget();
    if (shownDraft.count != m_shownDraft.count)
        draft.count = shownDraft.count;
    if (shownDraft.type != m_shownDraft.type)
        draft.type = shownDraft.type;
    if (shownDraft.countIncludedOnly != m_shownDraft.countIncludedOnly)
        draft.countIncludedOnly = shownDraft.countIncludedOnly;
    SessionTarget session = m_model->sessionTarget();
    if (shownSession.count != m_shownSession.count)
        session.count = shownSession.count;
    if (shownSession.type != m_shownSession.type)
        session.type = shownSession.type;
    m_shownDraft = shownDraft;
    m_shownSession = shownSession;
    if (draft == m_model->draftTarget() && session == m_model->sessionTarget())
        return;
    m_model->setDraftTarget(draft);
    m_model->setSessionTarget(session);
    // Targets are part of the project: unless the project is saved, new ones
    // would be lost when it closes without another change.
    m_model->markProjectAsModified();
    // What the panel shows and the project holds are one again.
    if (draft != shownDraftTarget(draft) || session != shownSessionTarget(session))
        showTargets();
}

void FOLProjectTargets::updateLabels()
{
    const auto text = [this](const QComboBox *type) {
        return type->currentIndex() == TrackWords ? tr("Target word count:") : tr("Target character count:");
    };
    m_ui->draftCountLabel->setText(text(m_ui->draftType));
    m_ui->sessionCountLabel->setText(text(m_ui->sessionType));
}

void FOLProjectTargets::updateProgress()
{
    const bool draftWords = m_ui->draftType->currentIndex() == TrackWords;
    const bool sessionWords = m_ui->sessionType->currentIndex() == TrackWords;
    showProgress(m_ui->draftProgress, m_ui->draftCount->value(),
                 draftWords ? m_draftWords : m_draftCharacters);
    showProgress(m_ui->sessionProgress, m_ui->sessionCount->value(),
                 sessionWords ? m_sessionWords : m_sessionCharacters);
}

void FOLProjectTargets::updateCounts()
{
    m_draftWords = 0;
    m_draftCharacters = 0;
    m_sessionWords = 0;
    m_sessionCharacters = 0;
    FOLMissingDocuments missing;
    if (m_model) {
        const bool includedOnly = m_ui->draftCheck->isChecked();
        const QModelIndexList items = m_model->descendants(m_model->draftFolderIndex());
        for (const QModelIndex &index : items) {
            if (includedOnly && !m_model->includeInCompile(index))
                continue;
            {
                // A text whose file could not be read counts as none, and
                // is named under the target (not told again in a notice).
                const FOLProjectModel::QuietReading quiet(m_model);
                const FOLHeldDocument text(m_model, index);
                missing.leavesOut(text.get());
            }
            // Items without a text of their own answer -1.
            m_draftWords += qMax(0, m_model->wordCount(index));
            m_draftCharacters += qMax(0, m_model->characterCount(index));
            m_sessionWords += m_model->sessionWordCount(index);
            m_sessionCharacters += m_model->sessionCharacterCount(index);
        }
    }
    // Each named with its file, as the draft stands in the binder: scenes of
    // one title are told apart, and the writer finds each.
    m_ui->missingLabel->setText(missing.countNote());
    m_missingArea->setVisible(!missing.isEmpty());
    // Counted again as it is shown: what the writer sees there is the
    // writer's word of those documents, which no box repeats.
    if (isVisible()) {
        FOLWindowOnScreen::fit(this, m_missingArea, FOLWindowOnScreen::WhereItStands);
        missing.noteTold();
    }
    updateProgress();
}

void FOLProjectTargets::reflectChanges()
{
    if (isVisible())
        updateCounts();
}

void FOLProjectTargets::resetSessionCounts()
{
    if (!m_model)
        return;
    m_model->resetSessionCounts();
    if (isVisible())
        updateCounts();
}

void FOLProjectTargets::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        updateLabels();
    }
}
