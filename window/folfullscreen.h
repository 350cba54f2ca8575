#ifndef FOLFULLSCREEN_H
#define FOLFULLSCREEN_H

#include <QColor>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTextCharFormat>
#include <QWidget>

#include <memory>

class FOLCountsThrottle;
class FOLFormatActions;
class FOLInspector;
class FOLMainWindow;
class FOLMultiTextEdit;
class FOLTextEdit;
class QPropertyAnimation;
class QSequentialAnimationGroup;
class QStackedWidget;
class QTimer;

namespace Ui {
class FOLFullScreenTools;
}

// The distraction-free writing window of a project window. It covers one
// screen with a backdrop of the chosen colour and opacity and shows the text
// on a paper column of adjustable width and position: one document in a
// single editor, or several as one text in the composite editor. Its
// controls live in a bar that slides up from the bottom edge when the pointer
// comes near it. It has its own format actions, a statistics line with the
// target of a single document, and buttons for the keywords panel and an
// inspector window. Paper position, paper width and backdrop opacity are kept
// in the preferences, two seconds after the last change and when it goes.
//
// The project window makes one on first use, with itself as parent, and
// shows it with present(); closing it only hides it.
class FOLFullScreen : public QWidget
{
    Q_OBJECT
    // How many pixels of the control bar show above the bottom edge.
    Q_PROPERTY(int barPosition READ barPosition WRITE setBarPosition)
public:
    explicit FOLFullScreen(FOLMainWindow *parent);
    ~FOLFullScreen() override;

    // The project window's full-screen command, once the window exists: does
    // nothing while it is shown; otherwise shows the items (in the composite
    // editor when composite is set and more than a single childless item is
    // given), puts the text cursor at position in cursorItem, covers the
    // screen that holds the project window and comes to the front. typing
    // is the format the writer was typing in there, if known: when it is no
    // note's, words typed at a footnote's or a comment's end stay out of it.
    void present(const QList<QPersistentModelIndex> &items, bool composite, int position,
                 const QModelIndex &cursorItem, const QTextCharFormat &typing = QTextCharFormat());

    // The items to show; one childless item always shows in the single editor.
    void setIndexes(const QList<QPersistentModelIndex> &indexes);
    QList<QPersistentModelIndex> indexes() const { return m_indexes; }
    // Switches between the single and the composite editor; refused for one
    // item without children.
    void setComposite(bool composite);
    bool isComposite() const;
    // Puts the text cursor at the position in the editor that shows the item;
    // typing as for present().
    void setCursorPosition(int position, const QModelIndex &item,
                           const QTextCharFormat &typing = QTextCharFormat());

    // The paper's width in pixels.
    int editWidth() const;
    // The single editor's item; invalid while the composite editor shows.
    QModelIndex currentIndex() const;

    int barPosition() const { return m_barPosition; }
    void setBarPosition(int position);

    FOLTextEdit *textEdit() const { return m_textEdit; }
    FOLMultiTextEdit *multiTextEdit() const { return m_multiTextEdit; }
    QWidget *paper() const;
    QWidget *controlBar() const { return m_bar; }
    FOLFormatActions *formatActions() const { return m_formatActions; }
    // Null until the Inspector button was first used.
    FOLInspector *inspectorWindow() const;
    QColor backdropColor() const { return m_backdropColor; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void editWidthChanged();

public slots:
    void setOpacity(int opacity);
    void updatePaperGeometry();
    void updateBarGeometry();
    void setupNextBarAnim();
    void writeSettings();
    void updateStatistics(int words, int characters);
    // The shown editor's counts changed: shown at once after a pause, and
    // while the writer types on, a few times a second.
    void countsChanged(int words, int characters);
    void showInspector();
    void updateCurrentItem(FOLTextEdit *editor);
    void checkSettingsGroup(const QStringList &groups);
    void applySettings();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void switchEditors(bool composite);
    void paintBar();
    int barHeight() const;
    bool barIsMoving() const;
    void wrapAtPaperWidth();

    QStackedWidget *m_paper = nullptr;
    FOLMultiTextEdit *m_multiTextEdit = nullptr;
    FOLTextEdit *m_textEdit = nullptr;
    QWidget *m_bar = nullptr;
    QPointer<FOLInspector> m_inspector;
    FOLFormatActions *m_formatActions = nullptr;
    std::unique_ptr<Ui::FOLFullScreenTools> m_form;
    QPropertyAnimation *m_barAnimation = nullptr;
    QSequentialAnimationGroup *m_barStartUp = nullptr;
    QTimer *m_settingsTimer = nullptr;
    // Runs for a moment after the line showed new counts; counts that arrive
    // meanwhile wait for it.
    FOLCountsThrottle *m_countsThrottle = nullptr;
    int m_barPosition = 0;
    QColor m_backdropColor;
    QList<QPersistentModelIndex> m_indexes;
    // Whether the project window's keywords window showed when full screen
    // came: one shown from here goes with full screen.
    bool m_keywordsShownBefore = false;
};

#endif // FOLFULLSCREEN_H
