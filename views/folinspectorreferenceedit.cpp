/*
 * A small form for a title and an address, where m_internalId decides what the address line means:
 * -1 makes it an editable address, another value a disabled label.
 */
#include "folinspectorreferenceedit.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

FOLInspectorReferenceEdit::FOLInspectorReferenceEdit(QWidget *parent)
    : QWidget(parent, Qt::Popup), m_title(new QLineEdit(this)), m_url(new QLineEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_title);
    layout->addWidget(m_url);
    setFocusProxy(m_title);
}

QString FOLInspectorReferenceEdit::title() const
{
    return m_title->text();
}

void FOLInspectorReferenceEdit::setTitle(const QString &title)
{
    m_title->setText(title);
}

QUrl FOLInspectorReferenceEdit::url() const
{
    // Without this check the label shown for an internal link would be parsed as if it were a
    // typed address.
    if (m_internalId != -1)
        return QUrl();
    return QUrl::fromUserInput(m_url->text());
}

void FOLInspectorReferenceEdit::setUrl(const QUrl &url)
{
    m_internalId = -1;
    m_url->setEnabled(true);
    m_url->setText(url.toString());
}

void FOLInspectorReferenceEdit::setInternalId(int ID)
{
    m_internalId = ID;
    m_url->setEnabled(ID == -1);
    if (ID != -1)
        showInternalLink();
}

void FOLInspectorReferenceEdit::showInternalLink()
{
    m_url->setText(tr("[Internal Link]"));
}

void FOLInspectorReferenceEdit::changeEvent(QEvent *event)
{
    // Only the internal label is translated text; an external address is the user's own and stays
    // untouched.
    if (event->type() == QEvent::LanguageChange && m_internalId != -1)
        showInternalLink();
    QWidget::changeEvent(event);
}
