#ifndef FOLNESTINGLIMIT_H
#define FOLNESTINGLIMIT_H

// Binder items and keywords nest at most this many levels; a top-level item
// stands on level 1. The project file reader refuses deeper trees, so that a
// damaged file cannot exhaust the stack, and every operation that deepens a
// tree stays within the limit, so that whatever is saved opens again.
constexpr int MaximumNestingDepth = 1000;

#endif // FOLNESTINGLIMIT_H
