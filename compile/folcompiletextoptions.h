#ifndef FOLCOMPILETEXTOPTIONS_H
#define FOLCOMPILETEXTOPTIONS_H

#include <QWidget>

#include <memory>

class FOLCompileSettings;
struct FOLCompileOptions;

namespace Ui {
class FOLCompileTextOptions;
}

// The Compile dialog's page of text conversions: quotes, dashes and
// ellipses, italics and underlines, what becomes of annotations and
// footnotes, and the end-of-text mark.
class FOLCompileTextOptions : public QWidget
{
    Q_OBJECT
public:
    explicit FOLCompileTextOptions(QWidget *parent = nullptr);
    ~FOLCompileTextOptions() override;

    bool straightenQuotes() const;
    bool convertEmDashes() const;
    bool convertEllipses() const;
    bool italicToUnderline() const;
    bool underlineToItalic() const;
    bool includeAnnotations() const;
    // True when annotations are not exported as RTF comments.
    bool convertAnnotations() const;
    bool includeFootnotes() const;
    // "Endnotes" chosen.
    bool convertFootnotes() const;
    bool markEnd() const;
    QString markEndText() const;

    void saveSettings(FOLCompileSettings *settings) const;
    void loadSettings(const FOLCompileSettings *settings);
    void fillOptions(FOLCompileOptions &options) const;

signals:
    void contentsChanged();

public slots:
    void forwardContentsChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    std::unique_ptr<Ui::FOLCompileTextOptions> m_ui;
};

#endif // FOLCOMPILETEXTOPTIONS_H
