#ifndef FOLTOGGLEVIEWACTION_H
#define FOLTOGGLEVIEWACTION_H

#include <QAction>
#include <QPointer>

// An action that stands for a part of the window that can be shown or hidden.
// It displays the text that fits the part's present state ("Show &Binder"
// while hidden, "Hide &Binder" while shown) and, when triggered, asks for the
// change through showView() or hideView() instead of making it: the owner
// connects those to the part. It learns the real state from the Show and Hide
// events of the widget it watches, or from its owner through setShown().
class FOLToggleViewAction : public QAction
{
    Q_OBJECT
public:
    explicit FOLToggleViewAction(QObject *parent = nullptr);
    FOLToggleViewAction(const QIcon &icon, QObject *parent = nullptr);

    void setShowHideText(const QString &showText, const QString &hideText);
    bool isShown() const { return m_shown; }
    // Follows this widget's visibility from now on, and no longer the one before.
    void setWatchedWidget(QWidget *widget);

signals:
    void showView();
    void hideView();

public slots:
    void setShown(bool shown);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private slots:
    void redirectTrigger();

private:
    void updateText();

    QString m_showText;
    QString m_hideText;
    bool m_shown = false;
    QPointer<QWidget> m_watched;
};

#endif // FOLTOGGLEVIEWACTION_H
