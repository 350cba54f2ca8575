#include "folinspectorsynopsis.h"

#include "folcorkdelegate.h"
#include "folformatactions.h"
#include "folicon.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folreadnotice.h"
#include "folsingleitemview.h"
#include "folstatusbar.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextkeyfilter.h"
#include "folunreadabletip.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QVBoxLayout>

FOLInspectorSynopsis::FOLInspectorSynopsis(QWidget *parent)
    : FOLInspectorComponent(parent), m_expand(new QCheckBox), m_autoPopulate(new QAction(this)),
      m_view(new FOLSingleItemView(this)), m_delegate(new FOLCorkDelegate(this)),
      m_readInPart(makeReadInPartMark(this))
{
    auto *header = new FOLStatusBar(this);
    m_expand->setProperty("visibilityToggle", true);
    m_expand->setChecked(true);
    m_expand->setSizePolicy(QSizePolicy::Expanding, m_expand->sizePolicy().verticalPolicy());
    header->addWidget(m_expand);
    header->addSeparator();
    m_autoPopulate->setIcon(namedIcon(QStringLiteral("Inspector"), QStringLiteral("AutoSynopsis")).icon);
    header->addAction(m_autoPopulate);

    m_delegate->setSingleCardMode(true);
    m_view->setItemDelegate(m_delegate);
    // The card is the synopsis: a key pressed on it (one that cannot be
    // edited, say) is the synopsis's, never the window's Delete.
    FOLTextKeyFilter::standsForText(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_readInPart);
    layout->addWidget(m_view);

    // Folded away, the card takes its mark with it.
    connect(m_expand, &QCheckBox::toggled, m_view, &QWidget::setVisible);
    connect(m_expand, &QCheckBox::toggled, this, &FOLInspectorSynopsis::refreshReadInPart);
    connect(m_autoPopulate, &QAction::triggered, this, &FOLInspectorSynopsis::populateFromText);
    retranslate();
}

void FOLInspectorSynopsis::retranslate()
{
    m_expand->setText(tr("Synopsis"));
    m_autoPopulate->setText(tr("Auto Populate Synopsis"));
}

void FOLInspectorSynopsis::changeEvent(QEvent *event)
{
    FOLInspectorComponent::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

bool FOLInspectorSynopsis::isExpanded() const
{
    return m_expand->isChecked();
}

void FOLInspectorSynopsis::setExpanded(bool expanded)
{
    m_expand->setChecked(expanded);
}

void FOLInspectorSynopsis::setModel(FOLProjectModel *model)
{
    FOLInspectorComponent::setModel(model);
    m_view->setModel(model);
    // Its file is named where the project is now, after a Save As too.
    if (model)
        connect(model, &FOLProjectModel::pathChanged, this, &FOLInspectorSynopsis::refreshReadInPart,
                Qt::UniqueConnection);
    refreshReadInPart();
}

void FOLInspectorSynopsis::refreshReadInPart()
{
    const QModelIndex shown = index();
    const QString brief =
        model() && shown.isValid() && isExpanded() ? model()->readInPartSynopsisText(shown) : QString();
    FOLInspectorComponent::showReadInPart(m_readInPart, brief,
                                          brief.isEmpty() ? QString() : model()->synopsisToolTip(shown));
}

void FOLInspectorSynopsis::setIndex(const QModelIndex &index)
{
    FOLInspectorComponent::setIndex(index);
    // The card view shows the project model itself: only its own indexes fit.
    const QModelIndex kept = FOLInspectorComponent::index();
    if (m_view->selectionModel())
        m_view->setCurrentIndex(kept.model() == m_view->model() ? kept : QModelIndex());
    // A synopsis whose file could not be read cannot be filled either, nor
    // one taken from a text whose file could not be read: it holds none of
    // its words.
    // The fill action's tip says why, in the few short lines of the tip
    // over the synopsis.
    QString unreadable = model() && kept.isValid() && !model()->unreadableSynopsisText(kept).isEmpty()
                             ? model()->synopsisToolTip(kept)
                             : QString();
    if (unreadable.isEmpty() && model() && kept.isValid()) {
        if (FOLTextDocument *text = model()->textDocument(kept)) {
            if (FOLProjectFolderFormat::documentUnreadable(text))
                unreadable = FOLUnreadableTip::synopsisFromText(FOLProjectFolderFormat::partialRead(text));
            model()->releaseDocument(text);
        }
    }
    m_autoPopulate->setEnabled(unreadable.isEmpty());
    // An empty tool tip is the action's text again.
    m_autoPopulate->setToolTip(unreadable);
    refreshReadInPart();
}

namespace {
QStringList wordsOf(const QString &text)
{
    // Any white space, paragraph and line separators included, as the text
    // widgets give them.
    static const QRegularExpression space(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return text.split(space, Qt::SkipEmptyParts);
}
} // namespace

namespace {

bool editorSelectionFirst = true;

} // namespace

void FOLInspectorSynopsis::setUsesEditorSelection(bool uses)
{
    editorSelectionFirst = uses;
}

bool FOLInspectorSynopsis::usesEditorSelection()
{
    return editorSelectionFirst;
}

void FOLInspectorSynopsis::populateFromText()
{
    FOLProjectModel *project = model();
    if (!project)
        return;
    const QModelIndex item = index();
    QStringList words;

    // The words the writer selected in the editor that shows this very item.
    if (FOLFormatActions *format = usesEditorSelection() ? project->formatActions() : nullptr) {
        FOLTextEdit *editor = format->textEdit();
        if (editor && item.isValid() && editor->documentIndex() == item &&
            editor->textCursor().hasSelection()) {
            // selectedText() gives paragraph breaks as U+2029, which \s matches.
            words = wordsOf(editor->textCursor().selectedText());
        }
    }

    if (words.isEmpty() && item.isValid()) {
        if (FOLTextDocument *text = project->textDocument(item)) {
            // None of its words could be read: the synopsis stays (setIndex
            // turned the action off already).
            if (FOLProjectFolderFormat::documentUnreadable(text)) {
                project->releaseDocument(text);
                return;
            }
            for (QTextBlock block = text->begin(); block.isValid() && words.isEmpty(); block = block.next())
                words = wordsOf(block.text());
            project->releaseDocument(text);
        }
    }

    if (!words.isEmpty())
        project->setSynopsis(item, words.mid(0, SynopsisWords).join(QLatin1Char(' ')));
}
