#ifndef FOLOPTIONS_H
#define FOLOPTIONS_H

#include "folsettings.h"

#include <QMap>

// The application preferences: the one store of the running program, or a
// preference file ("*.prefs") that the preferences dialog loads or saves.
// Every key lies in the group "Options".
class FOLOptions : public FOLSettings
{
    Q_OBJECT
public:
    // Where several documents' texts are joined.
    enum SeparatorContext { Foliations = 0, MergedDocuments = 1, Clippings = 2 };
    enum SeparatorType { SingleReturn = 0, EmptyLine = 1, CustomSeparator = 2 };
    // A program without the choice of no indicator reads every word but "Pin"
    // as the corner mark.
    enum LabelIndicator { CornerGradient = 0, Pin = 1, NoIndicator = 2 };
    enum CornerStyle { Square = 0, Rounded = 1 };

    // Over the platform's per-user store.
    explicit FOLOptions(QObject *parent = nullptr);
    // Over a preference file.
    explicit FOLOptions(const QString &iniFilePath, QObject *parent = nullptr);
    ~FOLOptions() override;

    SeparatorType separatorType(SeparatorContext context) const;
    QString customSeparator(SeparatorContext context) const;
    void setSeparator(SeparatorContext context, SeparatorType type, const QString &custom);

    LabelIndicator labelIndicator() const;
    void setLabelIndicator(LabelIndicator value);

    CornerStyle cornerStyle() const;
    void setCornerStyle(CornerStyle value);

    // Whether the preferences have the option that lets dragged items drop
    // onto index cards (AllowDropOn). A program without it reads the option
    // as off and never stores it; the Corkboard page then offers no check box.
    static void setHasDropOnCardsOption(bool has);
    static bool hasDropOnCardsOption();

    // Whether index cards may go without a label indicator: stored as
    // "NoIndicator", and so read from any word but "CornerGradient" and "Pin".
    // Without it, NoIndicator is stored as the corner mark.
    static void setHasNoLabelIndicator(bool has);
    static bool hasNoLabelIndicator();

    static QString colorTitle(ColorKey id);
    static QString colorGroupTitle(int group);
    static QMap<ColorKey, int> colorGroups();

    QTextBlockFormat defaultBlockFormat(BlockFormatKey id) const override;
    QTextCharFormat defaultCharFormat(CharFormatKey id) const override;
    QFont defaultFont(FontKey id) const override;
    QColor defaultColor(ColorKey id) const override;
    QString defaultString(StringKey id) const override;
    qreal defaultReal(RealKey id) const override;
    int defaultInt(IntKey id) const override;
    bool defaultBool(BoolKey id) const override;
    bool acceptsString(StringKey id, const QString &value) const override;
    bool acceptsReal(RealKey id, qreal value) const override;

    QString blockFormatKeyName(BlockFormatKey id) const override;
    QString charFormatKeyName(CharFormatKey id) const override;
    QString fontKeyName(FontKey id) const override;
    QString colorKeyName(ColorKey id) const override;
    QString stringKeyName(StringKey id) const override;
    QString realKeyName(RealKey id) const override;
    QString intKeyName(IntKey id) const override;
    QString boolKeyName(BoolKey id) const override;

private:
    // Where a context's names lie in the tables; an unknown context is the first.
    static int separatorContextIndex(SeparatorContext context);
};

#endif // FOLOPTIONS_H
