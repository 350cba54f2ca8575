/*
 * Holds a session goal as plain public values, with equality defined over them.
 */
#ifndef SESSIONTARGET_H
#define SESSIONTARGET_H

#include "drafttarget.h"

// The writer's goal for one writing session.
class SessionTarget
{
public:
    // A field added below must be compared here too, or targets that differ only in it would count
    // as equal.
    bool operator==(const SessionTarget &other) const
    {
        return count == other.count && type == other.type && countDraftOnly == other.countDraftOnly &&
               allowNegatives == other.allowNegatives;
    }
    bool operator!=(const SessionTarget &other) const { return !(*this == other); }

    int count = 0; // 0: no target
    ProjectTargetType type = ProjectTargetType::Words;
    bool countDraftOnly = false;
    bool allowNegatives = false;
};

#endif // SESSIONTARGET_H
