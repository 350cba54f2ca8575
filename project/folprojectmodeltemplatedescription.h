#ifndef FOLPROJECTMODELTEMPLATEDESCRIPTION_H
#define FOLPROJECTMODELTEMPLATEDESCRIPTION_H

// For the project model's own sources only.
#include "templateinfo.h"

namespace FOLProjectModelTemplateDescription {

// Whether the project carries a description of itself as a template.
inline bool hasDescription(const TemplateInfo &info)
{
    return !info.title().isEmpty() || !info.description().isEmpty() || !info.customImage().isNull();
}

} // namespace FOLProjectModelTemplateDescription

#endif // FOLPROJECTMODELTEMPLATEDESCRIPTION_H
