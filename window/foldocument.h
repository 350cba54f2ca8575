#ifndef FOLDOCUMENT_H
#define FOLDOCUMENT_H

#include "folprojectmodel.h"
#include "folprojectproxymodel.h"

#include <QModelIndex>
#include <QPointer>
#include <QWidget>

class FOLCountsThrottle;
class FOLDocumentInterface;
class FOLImageView;
class FOLMediaPlayer;
class FOLMultiTextEdit;
class FOLPDFView;
class FOLProjectModel;
class FOLProjectProxyModel;
class FOLRuler;
class FOLSelector;
class FOLStatusBar;
class FOLTextDocument;
class FOLTextEdit;
class FOLWebArchiveView;
class QAction;
class QTextCharFormat;
class QItemSelectionModel;
class QLabel;
class QProgressBar;
class QStackedLayout;
class QTimer;

// The first page of an editor pane: the pane's items in the editor or viewer
// that suits them. One text item (or a folder's own text) in the text editor
// under its ruler; in combined-text mode the items and their descendants as
// one text in the composite editor under a ruler of its own; an image, PDF,
// media or web archive item in its viewer. Under the editors a footer shows
// the counts and the document's target, or in script mode the element
// selector and what Tab and Return will start next.
//
// The view follows the pane's proxy model: the proxy's root item when it has
// one, else its list of items; every reset rebuilds the view.
class FOLDocument : public QWidget
{
    Q_OBJECT
public:
    // The pages, in the order of the page layout.
    enum Page { TextPage, CompositePage, MediaPage, ImagePage, WebPage, PDFPage };

    explicit FOLDocument(QWidget *parent = nullptr);
    ~FOLDocument() override;

    // Whether the script footer offers the element selector (the default), or
    // names the current element after what Tab and Return start next.
    static void setHasElementSelector(bool has);
    static bool hasElementSelector();

    // Follows the proxy (none: shows nothing and lets go of the documents).
    void setModel(FOLProjectProxyModel *model);
    FOLProjectProxyModel *model() const { return m_model; }
    // Answers the project's "Show Script Elements Menu".
    void setProjectModel(FOLProjectModel *model);
    // The pane's selection, whose current item follows the composite editor's focus.
    void setSelectionModel(QItemSelectionModel *selectionModel);

    // Combined-text mode: the composite page in place of the text page. A
    // research viewer that is showing stays.
    void setComposite(bool composite);
    bool isComposite() const { return m_composite; }

    // The text editor on the text page, the composite editor on the composite
    // page, else the viewer showing.
    QWidget *currentEditor() const;
    Page currentPage() const;
    // The document edited on the current page; null on a viewer's page.
    FOLTextDocument *currentTextDocument() const;
    int cursorPosition() const;
    // Scrolls the shown text to its cursor.
    void ensureCursorVisible();
    // The format the next typed character takes at that position: a footnote
    // or a comment the writer stepped out of at its end stays behind.
    QTextCharFormat typingFormat() const;
    void setWrapWidth(int width);
    void showRulers(bool shown);
    bool rulersShown() const { return m_rulersShown; }

    FOLTextEdit *textEditor() const { return m_textEdit; }
    FOLMultiTextEdit *compositeEditor() const { return m_compositeEdit; }
    FOLRuler *textRuler() const { return m_textRuler; }
    FOLRuler *compositeRuler() const { return m_compositeRuler; }
    FOLStatusBar *footer() const { return m_footer; }
    QLabel *statisticsLabel() const { return m_statistics; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QAction *progressSlot() const { return m_progressSlot; }
    QAction *targetButton() const { return m_targetButton; }
    FOLSelector *elementSelector() const { return m_selector; }
    QAction *selectorSlot() const { return m_selectorSlot; }

signals:
    void internalLinkClicked(const QModelIndex &index);
    // The editor or viewer that shows the items changed.
    void viewChanged(QWidget *view);

private slots:
    void rebuild();
    // The counted editor's counts changed: shown at once after a pause,
    // and while the writer types on, a few times a second.
    void countsChanged(int words, int characters);
    void updateStatistics(int words, int characters);
    void editSingleTarget();
    void reflectChanges();
    void updateCurrentView(int index);
    void elementSelectorChanged(int index);
    void showElementsPopup();
    // Over a text read in part, for as long as it is shown: why, what was
    // read and where its file is kept as it was.
    void showReadInPart();
    // Drops the mark over a text that is no longer the fragment read.
    void dropStaleReadInPart();

private:
    void showPage(Page page);
    // The texts of the page whose counts the footer shows.
    QList<const QTextDocument *> countedTexts() const;
    // Makes the viewer of a viewer's page when it is not made yet.
    void makeViewer(Page page);
    void fillElementSelector();
    void setTargetIcon(const QString &name);
    void updateScriptFooter();
    // Whether the footer shows the script elements: in script mode, on a
    // text that takes changes.
    bool showsScriptFooter() const;
    // The root item in the project model; invalid without one.
    QModelIndex rootIndex() const;
    // Whether the root item's own text, where it is shown, takes changes:
    // one whose file could not be read takes none, its target neither.
    bool rootTakesChanges() const;
    // The composite editor is filled when its page is shown, not on every
    // rebuild: a folder's descendants are many documents to load.
    void fillCompositeEditor();
    void setCompositeIndexes(const QList<QPersistentModelIndex> &indexes);

    bool m_composite = false;
    bool m_rulersShown = true;
    QStackedLayout *m_pages = nullptr;
    FOLMediaPlayer *m_mediaViewer = nullptr;
    FOLImageView *m_imageViewer = nullptr;
    FOLWebArchiveView *m_webViewer = nullptr;
    FOLPDFView *m_pdfViewer = nullptr;
    FOLMultiTextEdit *m_compositeEdit = nullptr;
    FOLTextEdit *m_textEdit = nullptr;
    FOLRuler *m_textRuler = nullptr;
    FOLRuler *m_compositeRuler = nullptr;
    QWidget *m_textPage = nullptr;
    QLabel *m_readInPartNotice = nullptr;
    QLabel *m_compositeReadInPartNotice = nullptr;
    QWidget *m_compositePage = nullptr;
    QPointer<FOLProjectProxyModel> m_model;
    QLabel *m_statistics = nullptr;
    QAction *m_selectorSlot = nullptr;
    FOLSelector *m_selector = nullptr;
    QAction *m_progressSlot = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QAction *m_targetButton = nullptr;
    QString m_targetIconName = QStringLiteral("TargetUnset");
    FOLStatusBar *m_footer = nullptr;
    // The editor whose counts the footer shows.
    QPointer<QWidget> m_countedEditor;
    // Runs for a moment after the footer showed new counts; counts that
    // arrive meanwhile wait for it.
    FOLCountsThrottle *m_countsThrottle = nullptr;
    // What the composite editor shows once its page comes up.
    QList<QPersistentModelIndex> m_compositeIndexes;
    bool m_compositeStale = false;
    QPointer<FOLProjectModel> m_projectModel;
};

#endif // FOLDOCUMENT_H
