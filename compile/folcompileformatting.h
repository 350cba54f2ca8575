#ifndef FOLCOMPILEFORMATTING_H
#define FOLCOMPILEFORMATTING_H

#include <QMap>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QVector>
#include <QWidget>

class FOLCompileSettings;
struct FOLCompileOptions;
class FOLFormatPreview;
class FOLTextDocument;
class QCheckBox;

// The Compile dialog's page that sets, by example, how each element looks: a
// sample with one paragraph per element and per heading, formatted in a
// preview; each element takes the formats of its paragraph's first run.
// "Override text and notes formatting." gives notes and texts these formats
// instead of their own.
class FOLCompileFormatting : public QWidget
{
    Q_OBJECT
public:
    explicit FOLCompileFormatting(QWidget *parent = nullptr);
    ~FOLCompileFormatting() override;

    // Empty formats for an element without such a paragraph.
    QTextCharFormat bodyCharFormat(int element) const;
    QTextBlockFormat bodyBlockFormat(int element) const;
    QTextCharFormat titleCharFormat(int element) const;
    QTextBlockFormat titleBlockFormat(int element) const;
    bool overrideFormatting() const;
    // The sample's paragraph of an element's body, or of its heading; null
    // where the sample has none.
    static QString sampleText(int element, bool heading);

    void saveSettings(FOLCompileSettings *settings) const;
    void loadSettings(const FOLCompileSettings *settings);
    void fillOptions(FOLCompileOptions &options) const;

    FOLTextDocument *sampleDocument() const { return m_sample; }
    FOLFormatPreview *preview() const { return m_preview; }
    QCheckBox *overrideCheck() const { return m_overrideCheck; }
    // Element to the paragraph of its body, and of its heading.
    QMap<int, int> bodyBlocks;
    QMap<int, int> headingBlocks;

signals:
    void contentsChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    // Tells of a change of the sample only when a format of an element
    // changed: the preview also rewrites its paragraphs when the page is
    // shown or its cursor moves, which is no choice of the writer's.
    void sampleChanged();
    QVector<QTextFormat> formats() const;

    QVector<QTextFormat> m_knownFormats;

    QCheckBox *m_overrideCheck = nullptr;
    FOLFormatPreview *m_preview = nullptr;
    FOLTextDocument *m_sample = nullptr;
};

#endif // FOLCOMPILEFORMATTING_H
