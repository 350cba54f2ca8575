#ifndef FOLPROJECTFILENAMES_H
#define FOLPROJECTFILENAMES_H

#include "folnametable.h"

// The names under which the project file stores its enumerations. The row
// order and the defaults are part of the file format.

const FOLNameTable &itemTypeNames();          // BinderItemType, default Text
const FOLNameTable &collectionTypeNames();    // CollectionType, default Arbitrary
const FOLNameTable &searchOperatorNames();    // SearchOperator, default Exact
const FOLNameTable &searchTypeNames();        // SearchType, default All
const FOLNameTable &searchScopeNames();       // SearchScope, default All
const FOLNameTable &compileSettingNames();    // CollectionCompileSetting, default All
const FOLNameTable &yesNoNames();             // case sensitivity of a search, default No
const FOLNameTable &orientationNames();       // QPageLayout::Orientation, default Portrait
const FOLNameTable &paperSizeNames();         // QPageSize::PageSizeId, default A4
const FOLNameTable &imageRotationNames();     // ImageRotation, default None (no name)
const FOLNameTable &targetTypeNames();        // an item's TargetType, default Words
const FOLNameTable &projectTargetTypeNames(); // ProjectTargetType, default Words

#endif // FOLPROJECTFILENAMES_H
