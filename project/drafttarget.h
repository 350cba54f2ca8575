#ifndef DRAFTTARGET_H
#define DRAFTTARGET_H

// Unit of the project's draft and session targets; stored as a number and
// not the numbering of an item's TargetType.
enum class ProjectTargetType { Characters = 0, Words = 1, Pages = 2 };

// The writer's goal for the whole draft.
class DraftTarget
{
public:
    bool operator==(const DraftTarget &other) const
    {
        return count == other.count && type == other.type && countIncludedOnly == other.countIncludedOnly &&
               currentCompileGroupOnly == other.currentCompileGroupOnly;
    }
    bool operator!=(const DraftTarget &other) const { return !(*this == other); }

    int count = 0; // 0: no target
    ProjectTargetType type = ProjectTargetType::Words;
    bool countIncludedOnly = false;
    bool currentCompileGroupOnly = false;
};

#endif // DRAFTTARGET_H
