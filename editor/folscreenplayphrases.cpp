/*
 * Holds fixed word lists and keeps no state: each call builds a new list, so a caller can sort or
 * extend its copy without changing what the next one gets.
 */
#include "folscreenplayphrases.h"

QStringList FOLScreenplayPhrases::sceneOpenings()
{
    // The stop or colon is part of the phrase, since a completion adds the rest of the listed
    // text: after "INT" it types ".".
    return {QStringLiteral("INT."),  QStringLiteral("EXT."),     QStringLiteral("INT./EXT."),
            QStringLiteral("I/E."),  QStringLiteral("FADE IN:"), QStringLiteral("FULL SHOT"),
            QStringLiteral("P.O.V.")};
}

QStringList FOLScreenplayPhrases::sceneTimes()
{
    return {QStringLiteral("DAY"),           QStringLiteral("NIGHT"),      QStringLiteral("MORNING"),
            QStringLiteral("AFTERNOON"),     QStringLiteral("EVENING"),    QStringLiteral("LATER"),
            QStringLiteral("MOMENTS LATER"), QStringLiteral("CONTINUOUS"), QStringLiteral("THE NEXT DAY")};
}

QStringList FOLScreenplayPhrases::characterExtensions()
{
    return {QStringLiteral("(O.C.)"), QStringLiteral("(O.S.)"), QStringLiteral("(V.O.)"),
            QStringLiteral("(CONT'D)"), QStringLiteral("(SUBTITLE)")};
}

QStringList FOLScreenplayPhrases::transitions()
{
    // "FADE IN:" is also a scene opening, so a new spelling has to go into both lists.
    return {QStringLiteral("FADE IN:"),       QStringLiteral("FADE OUT."),     QStringLiteral("FADE TO:"),
            QStringLiteral("FADE TO BLACK."), QStringLiteral("CUT TO:"),       QStringLiteral("DISSOLVE TO:"),
            QStringLiteral("BACK TO:"),       QStringLiteral("MATCH CUT TO:"), QStringLiteral("JUMP CUT TO:"),
            QStringLiteral("INTERCUT WITH:")};
}
