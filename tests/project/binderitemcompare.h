/*
 * Checks field by field that two binder trees are equal, recording a difference as a failure of
 * the running test instead of returning it. compareItems walks both trees in step, children in
 * order. It compares created and modified exactly, so a tree whose dates carry milliseconds must
 * go through dropMilliseconds before it is held against one read back.
 */
#ifndef BINDERITEMCOMPARE_H
#define BINDERITEMCOMPARE_H

#include "binderitem.h"

#include <QTest>

// Compares every stored field of two binder trees; the roots' own dates are
// not stored and not compared.
inline void compareItems(const BinderItem *read, const BinderItem *written)
{
    // A failing QCOMPARE returns from this call only, so a caller with further steps has to ask
    // QTest::currentTestFailed() itself.
    QCOMPARE(read->ID, written->ID);
    QCOMPARE(read->type, written->type);
    QCOMPARE(read->title, written->title);
    if (written->ID != -1) { // the roots are not stored
        QCOMPARE(read->created, written->created);
        QCOMPARE(read->modified, written->modified);
    }
    QCOMPARE(read->labelID, written->labelID);
    QCOMPARE(read->statusID, written->statusID);
    QCOMPARE(read->includeInCompile, written->includeInCompile);
    QCOMPARE(read->breakBeforeParagraph, written->breakBeforeParagraph);
    QCOMPARE(read->compileAsIs, written->compileAsIs);
    QCOMPARE(read->fileExtension, written->fileExtension);
    QCOMPARE(read->showSynopsisImage, written->showSynopsisImage);
    QCOMPARE(read->indexCardImageFileExtension, written->indexCardImageFileExtension);
    QCOMPARE(read->ignoresTitlePrefixAndSuffix, written->ignoresTitlePrefixAndSuffix);
    QCOMPARE(read->iconFileName, written->iconFileName);
    QCOMPARE(read->preferredExternalApplication, written->preferredExternalApplication);
    QCOMPARE(read->customMetaData, written->customMetaData);
    QCOMPARE(read->textMode, written->textMode);
    QCOMPARE(read->textSelection, written->textSelection);
    QCOMPARE(read->typingAttributesRTFData, written->typingAttributesRTFData);
    QCOMPARE(read->targetType, written->targetType);
    QCOMPARE(read->targetNotify, written->targetNotify);
    QCOMPARE(read->targetCount, written->targetCount);
    QCOMPARE(read->imageScaleFactor, written->imageScaleFactor);
    QCOMPARE(read->imageRotation, written->imageRotation);
    QCOMPARE(read->imageScalesProportionally, written->imageScalesProportionally);
    QCOMPARE(read->currentPDFPage, written->currentPDFPage);
    QCOMPARE(read->originalURL, written->originalURL);
    QCOMPARE(read->keywordIDs, written->keywordIDs);
    // The sizes come first: if they differ the function returns here, so at(i) stays in range in
    // both lists.
    QCOMPARE(read->references.size(), written->references.size());
    for (int i = 0; i < read->references.size(); ++i) {
        QCOMPARE(read->references.at(i).title, written->references.at(i).title);
        QCOMPARE(read->references.at(i).url, written->references.at(i).url);
        QCOMPARE(read->references.at(i).internalId, written->references.at(i).internalId);
    }
    QCOMPARE(read->children.size(), written->children.size());
    for (int i = 0; i < read->children.size(); ++i) {
        // Only the read tree's parent pointers are checked.
        QCOMPARE(read->children.at(i)->parent, read);
        compareItems(read->children.at(i), written->children.at(i));
        // A failure inside the recursive call ends just that call; without this check the
        // remaining siblings would still be compared, at each level up.
        if (QTest::currentTestFailed())
            return;
    }
}

// Dates are stored to the second.
inline void dropMilliseconds(BinderItem *item)
{
    // Takes off the date's own millisecond part: 10:15:30.750 less 750 ms gives 10:15:30.000, so
    // it cuts down and does not round.
    item->created = item->created.addMSecs(-item->created.time().msec());
    item->modified = item->modified.addMSecs(-item->modified.time().msec());
    for (BinderItem *child : item->children)
        dropMilliseconds(child);
}

#endif // BINDERITEMCOMPARE_H
