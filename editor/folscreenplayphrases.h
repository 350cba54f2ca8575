#ifndef FOLSCREENPLAYPHRASES_H
#define FOLSCREENPLAYPHRASES_H

#include <QStringList>

// The phrases that the built-in screenplay elements offer to complete, the
// same in both programs' defaults whatever file keeps the elements.
class FOLScreenplayPhrases
{
public:
    // What a scene heading starts with ("INT.") and ends with ("NIGHT").
    static QStringList sceneOpenings();
    static QStringList sceneTimes();
    // What follows a character's name: "(V.O.)".
    static QStringList characterExtensions();
    static QStringList transitions();
};

#endif // FOLSCREENPLAYPHRASES_H
