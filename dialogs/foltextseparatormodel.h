#ifndef FOLTEXTSEPARATORMODEL_H
#define FOLTEXTSEPARATORMODEL_H

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The separators put between documents where several are joined (combined
// foliations, merged documents, clippings): one row per context, in the
// columns context, separator type and custom text. The custom text can be
// edited only while the row's type is Custom, but is kept and shown whatever
// the type.
class FOLTextSeparatorModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Type { SingleReturn = 0, EmptyLine = 1, Custom = 2 };
    Q_ENUM(Type)

    enum Column { ContextColumn = 0, TypeColumn = 1, CustomTextColumn = 2 };

    explicit FOLTextSeparatorModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The row of a context; -1 when no row has it.
    int rowForContext(int context) const;
    void setSeparatorType(int context, Type type);
    void setCustomText(int context, const QString &text);

    static QString contextTitle(int context);
    static QString typeTitle(int type);

private:
    struct TextSeparator
    {
        int context;
        Type type;
        QString custom;
    };

    void setType(int row, Type type);
    void setCustom(int row, const QString &text);

    QList<TextSeparator> m_separators;
};

#endif // FOLTEXTSEPARATORMODEL_H
