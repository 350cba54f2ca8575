/*
 * Maps between the numbers of the program's enumerations and the words that stand for them in the
 * project file. Each function hands out a reference to one static table, built on its first call
 * and shared by its callers from then on. FOLProjectFileReader looks up a word in a table and
 * casts the number it gets straight to the enumeration, so the number in a row must stay equal to
 * its enumerator. The last argument of each table is the number of its default.
 */
#include "folprojectfilenames.h"

#include <QPageLayout>
#include <QPageSize>

const FOLNameTable &itemTypeNames()
{
    // PDF, Media and Image stand out of numeric order, as they always have.
    static const FOLNameTable table({{0, "DraftFolder"},
                                     {1, "ResearchFolder"},
                                     {2, "TrashFolder"},
                                     {3, "Folder"},
                                     {4, "Text"},
                                     {6, "PDF"},
                                     {7, "Media"},
                                     {5, "Image"},
                                     {8, "WebArchive"},
                                     {9, "Other"}},
                                    4);
    return table;
}

// The default is 3, so a collection whose Type is missing or unknown is read as Arbitrary and not
// as the Binder.
const FOLNameTable &collectionTypeNames()
{
    static const FOLNameTable table(
        {{0, "Binder"}, {1, "RecentSearch"}, {2, "SavedSearch"}, {3, "Arbitrary"}}, 3);
    return table;
}

const FOLNameTable &searchOperatorNames()
{
    static const FOLNameTable table({{0, "Exact"}, {1, "All"}, {2, "Any"}, {3, "WholeWord"}}, 0);
    return table;
}

// These numbers say what is searched and are not those of the item types: Text is 1 here and 4 in
// itemTypeNames.
const FOLNameTable &searchTypeNames()
{
    static const FOLNameTable table({{0, "All"},
                                     {1, "Text"},
                                     {2, "Title"},
                                     {3, "Notes"},
                                     {4, "Synopsis"},
                                     {5, "Keywords"},
                                     {6, "Label"},
                                     {7, "Status"},
                                     {8, "CustomMetaData"}},
                                    0);
    return table;
}

const FOLNameTable &searchScopeNames()
{
    static const FOLNameTable table({{0, "All"}, {1, "Selection"}, {2, "Draft"}}, 0);
    return table;
}

const FOLNameTable &compileSettingNames()
{
    static const FOLNameTable table({{0, "All"}, {1, "Include"}, {2, "Exclude"}}, 0);
    return table;
}

// The reader turns the number into a bool by comparing it with 0, so No has to stay 0 and Yes has
// to stay different from it.
const FOLNameTable &yesNoNames()
{
    static const FOLNameTable table({{1, "Yes"}, {0, "No"}}, 0);
    return table;
}

// The numbers are Qt's own enumerators, so that a value looked up can be cast to
// QPageLayout::Orientation and given to the printer.
const FOLNameTable &orientationNames()
{
    static const FOLNameTable table(
        {{QPageLayout::Portrait, "Portrait"}, {QPageLayout::Landscape, "Landscape"}}, QPageLayout::Portrait);
    return table;
}

const FOLNameTable &paperSizeNames()
{
    // Sizes without a row (B1, B9, C5E, Comm10E, DLE, custom ones) are stored as A4.
    static const FOLNameTable table({{QPageSize::A0, "A0"},          {QPageSize::A1, "A1"},
                                     {QPageSize::A2, "A2"},          {QPageSize::A3, "A3"},
                                     {QPageSize::A4, "A4"},          {QPageSize::A5, "A5"},
                                     {QPageSize::A6, "A6"},          {QPageSize::A7, "A7"},
                                     {QPageSize::A8, "A8"},          {QPageSize::A9, "A9"},
                                     {QPageSize::B0, "B0"},          {QPageSize::B10, "B10"},
                                     {QPageSize::B2, "B2"},          {QPageSize::B3, "B3"},
                                     {QPageSize::B4, "B4"},          {QPageSize::B5, "B5"},
                                     {QPageSize::B6, "B6"},          {QPageSize::B7, "B7"},
                                     {QPageSize::B8, "B8"},          {QPageSize::Executive, "Executive"},
                                     {QPageSize::Folio, "Folio"},    {QPageSize::Ledger, "Ledger"},
                                     {QPageSize::Legal, "Legal"},    {QPageSize::Letter, "Letter"},
                                     {QPageSize::Tabloid, "Tabloid"}},
                                    QPageSize::A4);
    return table;
}

const FOLNameTable &imageRotationNames()
{
    // No rotation has no name: the element is then left out.
    static const FOLNameTable table({{1, "90CW"}, {2, "180"}, {3, "90CCW"}}, 0);
    return table;
}

// Words is 0 here but 1 in projectTargetTypeNames: a look-up in the wrong one of the two tables
// would swap words and characters.
const FOLNameTable &targetTypeNames()
{
    static const FOLNameTable table({{0, "Words"}, {1, "Characters"}}, 0);
    return table;
}

const FOLNameTable &projectTargetTypeNames()
{
    // Numbered unlike an item's target.
    static const FOLNameTable table({{0, "Characters"}, {1, "Words"}, {2, "Pages"}}, 1);
    return table;
}
