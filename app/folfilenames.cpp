/*
 * Makes file names out of free text, counts numbered names up, and lists the extensions taken for
 * audio or video. The three functions do not call each other. The name functions work on their
 * argument alone and look at no disk, so a caller that needs a name not yet in use has to check
 * that itself. The extension list comes from a constant table of extension and MIME type pairs, of
 * which only the extension is used here.
 */
#include "folfilenames.h"

QString safeFileName(const QString &title)
{
    // The doubled backslash is one character of the set. Control characters, quotes and spaces are
    // not in it and pass through unchanged.
    static const QString unsafe = QStringLiteral("%*,./:;<=>?[\\]^|");
    QString result;
    result.reserve(title.size());
    bool afterUnderscore = false;
    for (const QChar c : title) {
        if (unsafe.contains(c)) {
            // One flag covers both a replaced character and an underscore of the title's own. So
            // "a/../b" gives "a_b": the slash writes the underscore and the next three characters
            // add nothing.
            if (!afterUnderscore)
                result += QLatin1Char('_');
            afterUnderscore = true;
        } else {
            result += c;
            afterUnderscore = c == QLatin1Char('_');
        }
    }
    return result;
}

QString nextNumberedName(const QString &name)
{
    // Walks back over the final digits, so that start ends at the first of them. Only 0 to 9
    // count, not the digits of other scripts. A name made of digits alone ends with start at 0:
    // "12" gives "13".
    int start = name.size();
    while (start > 0 && name.at(start - 1) >= QLatin1Char('0') && name.at(start - 1) <= QLatin1Char('9'))
        --start;
    // An empty name also ends here and gives "-1".
    if (start == name.size())
        return name + QStringLiteral("-1");
    // Stays false when the digits exceed an int: "Scene 2147483648" gives "Scene 1", while "Scene
    // 2147483647" still counts up to "Scene 2147483648".
    bool fits = false;
    const int number = name.midRef(start).toInt(&fits);
    // Counted in 64 bits, so the largest int is followed by its successor
    // rather than by a number that wrapped round.
    const qint64 next = fits ? qint64(number) + 1 : 1;
    return name.left(start) + QString::number(next);
}

namespace {
// Every audio and video type the program knows, by extension, in ascending
// order of extension and, for one extension, in the order given.
const char *const mediaTypes[][2] = {
    {"afl", "video/animaflex"},
    {"aif", "audio/aiff"},
    {"aif", "audio/x-aiff"},
    {"aifc", "audio/aiff"},
    {"aifc", "audio/x-aiff"},
    {"aiff", "audio/aiff"},
    {"aiff", "audio/x-aiff"},
    {"asf", "video/x-ms-asf"},
    {"asr", "video/x-ms-asf"},
    {"asx", "video/x-ms-asf"},
    {"asx", "video/x-ms-asf-plugin"},
    {"au", "audio/basic"},
    {"au", "audio/x-au"},
    {"avi", "video/avi"},
    {"avi", "video/msvideo"},
    {"avi", "video/x-msvideo"},
    {"avs", "video/avs-video"},
    {"dif", "video/x-dv"},
    {"dl", "video/dl"},
    {"dl", "video/x-dl"},
    {"dv", "video/x-dv"},
    {"fli", "video/fli"},
    {"fli", "video/x-fli"},
    {"fmf", "video/x-atomic3d-feature"},
    {"funk", "audio/make"},
    {"gl", "video/gl"},
    {"gl", "video/x-gl"},
    {"gsd", "audio/x-gsm"},
    {"gsm", "audio/x-gsm"},
    {"isu", "video/x-isvideo"},
    {"it", "audio/it"},
    {"jam", "audio/x-jam"},
    {"kar", "audio/midi"},
    {"la", "audio/nspaudio"},
    {"la", "audio/x-nspaudio"},
    {"lam", "audio/x-liveaudio"},
    {"lma", "audio/nspaudio"},
    {"lma", "audio/x-nspaudio"},
    {"lsf", "video/x-la-asf"},
    {"lsx", "video/x-la-asf"},
    {"m1v", "video/mpeg"},
    {"m2a", "audio/mpeg"},
    {"m2v", "video/mpeg"},
    {"m3u", "audio/x-mpegurl"},
    {"m3u", "audio/x-mpequrl"},
    {"mid", "audio/mid"},
    {"mid", "audio/midi"},
    {"mid", "audio/x-mid"},
    {"mid", "audio/x-midi"},
    {"midi", "audio/midi"},
    {"midi", "audio/x-mid"},
    {"midi", "audio/x-midi"},
    {"mjf", "audio/x-vnd.audioexplosion.mjuicemediafile"},
    {"mjpg", "video/x-motion-jpeg"},
    {"mod", "audio/mod"},
    {"mod", "audio/x-mod"},
    {"moov", "video/quicktime"},
    {"mov", "video/quicktime"},
    {"movie", "video/x-sgi-movie"},
    {"mp2", "audio/mpeg"},
    {"mp2", "audio/x-mpeg"},
    {"mp2", "video/mpeg"},
    {"mp2", "video/x-mpeg"},
    {"mp2", "video/x-mpeq2a"},
    {"mp3", "audio/mpeg"},
    {"mp3", "audio/mpeg3"},
    {"mp3", "audio/x-mpeg-3"},
    {"mp3", "video/mpeg"},
    {"mp3", "video/x-mpeg"},
    {"mpa", "audio/mpeg"},
    {"mpa", "video/mpeg"},
    {"mpe", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"mpg", "audio/mpeg"},
    {"mpg", "video/mpeg"},
    {"mpga", "audio/mpeg"},
    {"mpv2", "video/mpeg"},
    {"mv", "video/x-sgi-movie"},
    {"my", "audio/make"},
    {"ogg", "application/ogg"},
    {"pfunk", "audio/make"},
    {"pfunk", "audio/make.my.funk"},
    {"qcp", "audio/vnd.qcelp"},
    {"qt", "video/quicktime"},
    {"qtc", "video/x-qtc"},
    {"ra", "audio/x-pn-realaudio"},
    {"ra", "audio/x-pn-realaudio-plugin"},
    {"ra", "audio/x-realaudio"},
    {"ram", "audio/x-pn-realaudio"},
    {"rm", "audio/x-pn-realaudio"},
    {"rmi", "audio/mid"},
    {"rmm", "audio/x-pn-realaudio"},
    {"rmp", "audio/x-pn-realaudio"},
    {"rmp", "audio/x-pn-realaudio-plugin"},
    {"rpm", "audio/x-pn-realaudio-plugin"},
    {"rv", "video/vnd.rn-realvideo"},
    {"s3m", "audio/s3m"},
    {"scm", "video/x-scm"},
    {"sid", "audio/x-psid"},
    {"snd", "audio/basic"},
    {"snd", "audio/x-adpcm"},
    {"tsi", "audio/tsp-audio"},
    {"tsp", "audio/tsplayer"},
    {"vdo", "video/vdo"},
    {"viv", "video/vivo"},
    {"viv", "video/vnd.vivo"},
    {"vivo", "video/vivo"},
    {"vivo", "video/vnd.vivo"},
    {"voc", "audio/voc"},
    {"voc", "audio/x-voc"},
    {"vos", "video/vosaic"},
    {"vox", "audio/voxware"},
    {"vqe", "audio/x-twinvq-plugin"},
    {"vqf", "audio/x-twinvq"},
    {"vql", "audio/x-twinvq-plugin"},
    {"wav", "audio/wav"},
    {"wav", "audio/x-wav"},
    {"wm", "video/x-ms-wm"},
    {"wmv", "video/x-ms-wmv"},
    {"wmx", "video/x-ms-wmx"},
    {"wvx", "video/x-ms-wvx"},
    {"xdr", "video/x-amt-demorun"},
    {"xm", "audio/xm"},
    {"xsr", "video/x-amt-showrun"},
};
} // namespace

QStringList mediaFileExtensions()
{
    // Built on first use and kept: import checks every dropped file against it.
    static const QStringList extensions = [] {
        QStringList list;
        // The number of rows, worked out from the table itself, so that a new row needs no change
        // here.
        list.reserve(int(sizeof mediaTypes / sizeof mediaTypes[0]));
        // Takes the rows in table order without sorting or dropping repeats: the order and the
        // repetitions callers see are those of the table, and a new row must go in its sorted
        // place.
        for (const auto &entry : mediaTypes)
            list << QString::fromLatin1(entry[0]);
        return list;
    }();
    return extensions;
}
