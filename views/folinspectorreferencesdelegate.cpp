/*
 * Carries a reference between its row in the model and the pop-up that edits it: the view has the
 * editor made, filled from the row, laid over it, and later read back. A reference points either
 * to an internal ID or to a URL, and an ID of -1 means the URL counts; filling and storing both
 * make that choice. Neither does anything unless the model and the editor are of the expected
 * classes.
 */
#include "folinspectorreferencesdelegate.h"

#include "folinspectorreferenceedit.h"
#include "folreferencemodel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

FOLInspectorReferencesDelegate::FOLInspectorReferencesDelegate(QObject *parent) : QStyledItemDelegate(parent)
{}

QWidget *FOLInspectorReferencesDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                      const QModelIndex &) const
{
    return new FOLInspectorReferenceEdit(parent);
}

void FOLInspectorReferencesDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const auto *references = qobject_cast<const FOLReferenceModel *>(index.model());
    auto *edit = qobject_cast<FOLInspectorReferenceEdit *>(editor);
    if (!references || !edit)
        return;
    edit->setTitle(references->title(index));
    const int ID = references->internalId(index);
    if (ID == -1)
        edit->setUrl(references->url(index));
    else
        edit->setInternalId(ID);
}

void FOLInspectorReferencesDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                                  const QModelIndex &index) const
{
    auto *references = qobject_cast<FOLReferenceModel *>(model);
    const auto *edit = qobject_cast<const FOLInspectorReferenceEdit *>(editor);
    if (!references || !edit)
        return;
    // Read everything first: the view refills its open editor from the model at each
    // change of the row, so the address would be lost once the title is set.
    const QString title = edit->title();
    const int ID = edit->internalId();
    const QUrl url = edit->url();
    references->setTitle(index, title);
    // Just one target is written: with an ID of 7 the URL read above is left out, with -1 the ID
    // is.
    if (ID == -1)
        references->setUrl(index, url);
    else
        references->setInternalId(index, ID);
}

void FOLInspectorReferencesDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                          const QModelIndex &index) const
{
    QWidget *parent = editor->parentWidget();
    if (!parent) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    const QSize hint = editor->sizeHint();
    // The pop-up may be wider than its row but never narrower: a row of 180 with a hint of 260
    // gives 260, a row of 400 gives 400.
    editor->resize(qMax(option.rect.width(), hint.width()), hint.height());
    // The editor is a window of its own, laid over the row.
    editor->move(parent->mapToGlobal(option.rect.topLeft()));
}

QRect FOLInspectorReferencesDelegate::decorationRect(const QStyleOptionViewItem &option,
                                                     const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    // Fills the copy with the row's own icon and text, from which the style works out where the
    // icon lies.
    initStyleOption(&item, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, widget);
}

bool FOLInspectorReferencesDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        decorationRect(option, index).contains(static_cast<QMouseEvent *>(event)->pos())) {
        emit followLink(index);
        // Returning true tells the view the double click is used up, so it doesn't go on to open
        // the editor.
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
