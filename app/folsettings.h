#ifndef FOLSETTINGS_H
#define FOLSETTINGS_H

#include "folsavefile.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSettings>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// A settings store addressed through typed ids. Every value type has one id
// enumeration shared by all stores; each store maps its own ids to a key and a
// default, so no caller spells either. Writes are reported once per pass of the
// event loop through groupsChanged, listing the group (the key's text before
// its last "/") of every key written.
//
// Every file a store reads, its own or one being imported, is read through
// FOLIniFormat, and stored text formats through FOLStreamDecoder: the bytes
// never reach Qt's variant decoding, and a value that cannot be read reads as
// the id's default.
class FOLSettings : public QSettings
{
    Q_OBJECT
public:
    // Ids 0-33 belong to FOLOptions, 34-44 to FOLCompileSettings, 45-48 to FOLProjectSettings.
    enum BoolKey {
        OpenRecentProjects = 0,
        ShowStartPanel = 1,
        CheckForUpdates = 2,
        RenameUntitledOnSave = 3,
        ConvertHTMLToText = 4,
        ShowImportWarning = 5,
        ShowDocumentCounts = 6,
        ShowDocumentNotepadLines = 7,
        ShowProjectNotepadLines = 8,
        AlternateOutlinerRowColor = 9,
        EmboldenFolders = 10,
        ItalicizeFolders = 11,
        EmboldenCollections = 12,
        ItalicizeCollections = 13,
        CollectionsAsFolders = 14,
        IncludeEnclosingGroup = 15,
        OpenAllInEditorInSearchResults = 16,
        CollapseAutoExpandedOutlineItems = 17,
        ReturnEndsEditingSynopsis = 18,
        ReturnCreatesNewItem = 19,
        AllowDropOn = 20,
        OpenLinksInAlternate = 21,
        OpenNewLinksInAlternateEditor = 22,
        CheckSpellingInNewProjects = 23,
        CorrectSpelling = 24,
        CapitalizeI = 25,
        CapitalizeSentences = 26,
        SmartQuotes = 27,
        EmDash = 28,
        Ellipses = 29,
        DisableInScriptMode = 30,
        SuperscriptOrdinals = 31,
        WebAddress = 32,
        FolianterLinks = 33,

        OverrideFormatting = 34,
        StraightenQuotes = 35,
        ConvertEmDashes = 36,
        ConvertEllipses = 37,
        UnderlineToItalic = 38,
        ItalicToUnderline = 39,
        IncludeAnnotations = 40,
        IncludeFootnotes = 41,
        ConvertAnnotations = 42,
        ConvertFootnotes = 43,
        MarkEnd = 44,

        ShowLabelMark = 45,
        ShowStatusStamp = 46,
        TintIndexCard = 47,
        SmallFont = 48
    };
    Q_ENUM(BoolKey)

    // Ids 0-7 belong to FOLOptions, 8-12 to FOLCompileSettings, 13-15 to FOLProjectSettings.
    enum IntKey {
        PaperPosition = 0,
        SaveInterval = 1,
        LabelTintOpacity = 2,
        StatusOpacity = 3,
        ShadowOpacity = 4,
        BackgroundOpacity = 5,
        PaperWidth = 6,
        CursorWidth = 7,

        DocumentSet = 8,
        FromTextToTextType = 9,
        FromFolderToFolderType = 10,
        FromTextToFolderType = 11,
        FromFolderToTextType = 12,

        CardSpacing = 13,
        CardRatio = 14,
        CardSize = 15
    };
    Q_ENUM(IntKey)

    enum RealKey { DefaultVolume = 0, TextMargin = 1 };
    Q_ENUM(RealKey)

    // Ids 0-3 belong to FOLOptions, 4-8 to FOLCompileSettings.
    enum StringKey {
        DefaultTemplatePath = 0,
        CorkboardPattern = 1,
        RulerMeasure = 2,
        RulerSnap = 3,

        FromTextToTextCustom = 4,
        FromFolderToFolderCustom = 5,
        FromTextToFolderCustom = 6,
        FromFolderToTextCustom = 7,
        MarkEndText = 8
    };
    Q_ENUM(StringKey)

    // No store has string-list ids; the type exists so that the virtual
    // operations cover every value type.
    enum StringListKey {};
    Q_ENUM(StringListKey)

    enum ColorKey {
        DividerColor = 0,
        NotepadLinesColor = 1,
        StatusColor = 2,
        BorderColor = 3,
        CorkboardBackgroundColor = 4,
        FullScreenBackgroundColor = 5,
        FirstRevisionColor = 6,
        SecondRevisionColor = 7,
        ThirdRevisionColor = 8,
        ForthRevisionColor = 9,
        FifthRevisionColor = 10
    };
    Q_ENUM(ColorKey)

    enum FontKey { TitleFont = 0, SynopsisFont = 1, StatusFont = 2 };
    Q_ENUM(FontKey)

    enum CharFormatKey { DefaultCharFormat = 0 };
    Q_ENUM(CharFormatKey)

    enum BlockFormatKey { DefaultBlockFormat = 0 };
    Q_ENUM(BlockFormatKey)

    // All int-list ids belong to FOLProjectSettings.
    enum IntListKey {
        FirstEditorSource = 0,
        SecondEditorSource = 1,
        ExpandedBinderItems = 2,
        FirstOutlinerExpandedItems = 3,
        SecondOutlinerExpandedItems = 4,
        FirstOutlinerColumnWidths = 5,
        SecondOutlinerColumnWidths = 6,
        FirstOutlinerVisibleColumns = 7,
        SecondOutlinerVisibleColumns = 8
    };
    Q_ENUM(IntListKey)

    // Over the per-user store: the INI file named after the organisation and
    // the application in the user's configuration folder.
    FOLSettings(const QString &organization, const QString &application, QObject *parent = nullptr);
    // Over an INI file.
    explicit FOLSettings(const QString &iniFilePath, QObject *parent = nullptr);
    ~FOLSettings() override;

    // Writes the store's changes to its file now, through FOLIniFormat::sync
    // (hides QSettings::sync, which cannot tell a cut-off write from a whole
    // one). False, with the reason in lastError(), when they could not be
    // written. Qt's own writes, when control returns to the event loop and at
    // destruction, come here too.
    bool sync();
    // "<path>: <reason>" of the last failed write; empty after a good one.
    QString lastError() const { return m_lastError; }

    // Makes every key of this store relative to the group prefix.
    void setGroupPrefix(const QString &prefix);
    QString groupPrefix() const { return m_groupPrefix; }

    bool boolValue(BoolKey id) const;
    void setBool(BoolKey id, bool value);
    int intValue(IntKey id) const;
    void setInt(IntKey id, int value);
    qreal realValue(RealKey id) const;
    void setReal(RealKey id, qreal value);
    QString stringValue(StringKey id) const;
    void setString(StringKey id, const QString &value);
    QColor colorValue(ColorKey id) const;
    void setColor(ColorKey id, const QColor &value);
    QFont fontValue(FontKey id) const;
    void setFont(FontKey id, const QFont &value);
    QTextCharFormat charFormatValue(CharFormatKey id) const;
    void setCharFormat(CharFormatKey id, const QTextCharFormat &value);
    QTextBlockFormat blockFormatValue(BlockFormatKey id) const;
    void setBlockFormat(BlockFormatKey id, const QTextBlockFormat &value);
    QList<int> intListValue(IntListKey id) const;
    void setIntList(IntListKey id, const QList<int> &value);

    // Formats stored as data-stream bytes under a raw key.
    QTextCharFormat charFormatForKey(const QString &key, const QTextCharFormat &defaultFormat) const;
    QTextBlockFormat blockFormatForKey(const QString &key, const QTextBlockFormat &defaultFormat) const;
    void setFormatForKey(const QString &key, const QTextFormat &format);

    // The only way keys are written or removed, so that listeners hear of it.
    void setValueAndNotify(const QString &key, const QVariant &value);
    void removeAndNotify(const QString &key);

    // Removes every key of this store (only those under the prefix) and emits settingsReset.
    void reset();
    // Copies every key of this store into the INI file at path; false when the
    // file cannot be written, with the reason in error when given.
    bool exportToFile(const QString &path, QString *error = nullptr);
    // Replaces every key of this store with those of the INI file at path and
    // emits settingsReset. Refuses (false, store untouched) a file that does not
    // exist, cannot be read or holds no key for this store.
    bool importFromFile(const QString &path);

    virtual QList<int> defaultIntList(IntListKey id) const;
    virtual QTextBlockFormat defaultBlockFormat(BlockFormatKey id) const;
    virtual QTextCharFormat defaultCharFormat(CharFormatKey id) const;
    virtual QFont defaultFont(FontKey id) const;
    virtual QColor defaultColor(ColorKey id) const;
    virtual QStringList defaultStringList(StringListKey id) const;
    virtual QString defaultString(StringKey id) const;
    virtual qreal defaultReal(RealKey id) const;
    virtual int defaultInt(IntKey id) const;
    virtual bool defaultBool(BoolKey id) const;

    // Whether a value read from the file is one this store can use; one that
    // is not reads as the id's default (with one warning for the store's file).
    virtual bool acceptsString(StringKey id, const QString &value) const;
    virtual bool acceptsReal(RealKey id, qreal value) const;

    virtual QString intListKeyName(IntListKey id) const;
    virtual QString blockFormatKeyName(BlockFormatKey id) const;
    virtual QString charFormatKeyName(CharFormatKey id) const;
    virtual QString fontKeyName(FontKey id) const;
    virtual QString colorKeyName(ColorKey id) const;
    virtual QString stringListKeyName(StringListKey id) const;
    virtual QString stringKeyName(StringKey id) const;
    virtual QString realKeyName(RealKey id) const;
    virtual QString intKeyName(IntKey id) const;
    virtual QString boolKeyName(BoolKey id) const;

signals:
    void groupsChanged(const QStringList &groups);
    void settingsReset();

protected:
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

    // Where id lies in a store's table of ids that starts at first; -1 outside it.
    static int tableIndex(int id, int first, int count);
    // The settings file called fileName in the "Settings" folder of a project;
    // projectPath names the project folder or the project file inside it.
    static QString projectSettingsFilePath(const QString &projectPath, const QString &fileName);
    // A store of the writer's own, outside any project, writes its file
    // through a link in its place; a project's stores replace the link.
    void setLinkHandling(FOLSaveFile::LinkHandling links) { m_links = links; }

private:
    QVariant storedValue(const QString &key, const QVariant &defaultValue) const;
    // Writes the default of every id of this store into the file, stored as
    // the typed setters store it.
    void writeDefaults(QSettings &file) const;
    void recordGroup(const QString &key);
    // Whether any key lies below key, as "General/size" below "General".
    bool holdsKeysUnder(const QString &key) const;
    // Reads the format of the given type stored under key; false (with one
    // warning for the store's file) when bytes are there but hold no such format.
    bool storedFormat(const QString &key, int type, QTextFormat *format) const;
    void warnOutOfRange(const QString &key) const;

    int m_timerId = -1;
    QStringList m_pendingGroups;
    QString m_groupPrefix;
    mutable bool m_formatWarningGiven = false;
    mutable bool m_rangeWarningGiven = false;
    QString m_lastError;
    FOLSaveFile::LinkHandling m_links = FOLSaveFile::ReplaceLink;
};

// The length in points of a text such as "0.5in" or "20pt"; 0 when it does not parse.
qreal lengthToPoints(const QString &text);

#endif // FOLSETTINGS_H
