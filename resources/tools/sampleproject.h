// What the programs of this folder share to build sample projects through the
// project model: paragraphs of text with their formats, and a binder filled
// item by item.
#ifndef SAMPLEPROJECT_H
#define SAMPLEPROJECT_H

#include "folprojectmodel.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTemporaryDir;
class QTextDocument;

// Points HOME and the XDG folders at home, and the platform at offscreen
// unless one is set, so that what a tool makes does not depend on the
// preferences of whoever builds it. Call it before the application is made.
void isolateFromTheBuilder(const QTemporaryDir &home);

// One paragraph of sample text and how it looks.
struct Paragraph
{
    QString text;
    QTextBlockFormat block;
    QTextCharFormat chars;
};
using Text = QList<Paragraph>;

// A character format of the family at 12 points.
QTextCharFormat font(const QString &family, bool bold = false, bool italic = false);

// Puts the paragraphs in place of the document's text.
void fill(QTextDocument *document, const Text &text);

// Builds the binder of a sample project.
class SampleProject
{
public:
    explicit SampleProject(FOLProjectModel *model) : m_model(model) {}

    FOLProjectModel *model() const { return m_model; }
    QModelIndex draft() const { return m_model->draftFolderIndex(); }
    QModelIndex research() const { return m_model->researchFolderIndex(); }

    // The empty project's first text, made into what the sample starts with.
    QModelIndex first(BinderItemType type, const QString &title, const QString &synopsis,
                      const Text &text = {});
    QModelIndex add(const QModelIndex &parent, BinderItemType type, const QString &title,
                    const QString &synopsis, const Text &text = {});

    void note(const Text &text);

private:
    QModelIndex describe(const QModelIndex &index, BinderItemType type, const QString &title,
                         const QString &synopsis, const Text &text);

    FOLProjectModel *m_model;
};

#endif // SAMPLEPROJECT_H
