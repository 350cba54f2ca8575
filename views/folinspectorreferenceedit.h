#ifndef FOLINSPECTORREFERENCEEDIT_H
#define FOLINSPECTORREFERENCEEDIT_H

#include <QUrl>
#include <QWidget>

class QLineEdit;

// The two-line editor of a reference: its title above its address, in a small
// pop-up window over the reference's row. An internal link shows "[Internal Link]"
// in place of an address, which cannot be edited.
class FOLInspectorReferenceEdit : public QWidget
{
    Q_OBJECT
public:
    explicit FOLInspectorReferenceEdit(QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    // What the address line holds, read as a user types addresses: a bare host name
    // is a web address, a path a file. Empty for an internal link.
    QUrl url() const;
    // Makes the reference external.
    void setUrl(const QUrl &url);
    int internalId() const { return m_internalId; }
    // -1 for an external reference.
    void setInternalId(int ID);

    QLineEdit *titleLine() const { return m_title; }
    QLineEdit *urlLine() const { return m_url; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showInternalLink();

    int m_internalId = -1;
    QLineEdit *m_title;
    QLineEdit *m_url;
};

#endif // FOLINSPECTORREFERENCEEDIT_H
