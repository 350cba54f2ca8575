#ifndef FOLTEXTFILEDECODER_H
#define FOLTEXTFILEDECODER_H

#include <QByteArray>
#include <QString>

// Decodes plain text files that hold no word of their encoding (synopses,
// imported text files). UTF-8 is the rule. A file holding no UTF-8 sequence
// at all but bytes above 127 comes from an older program and is read in the
// Windows-1252 code page. A UTF-8 file with bad bytes among good sequences
// stays UTF-8: only each bad byte becomes U+FFFD, so that every intact
// letter stays as it was written. A file cut inside its last letter ends
// in the first bytes of that letter, which are bad bytes as well: they are
// counted apart, as the cut they tell of.
class FOLTextFileDecoder
{
public:
    struct Result
    {
        QString text;
        int badBytes = 0;      // bytes shown as U+FFFD
        int cutBytes = 0;      // of them, the last: the start of a letter the file ends inside
        bool codePage = false; // read in Windows-1252
    };

    // A leading UTF-8 byte order mark is dropped.
    static Result decode(const QByteArray &bytes);

    FOLTextFileDecoder() = delete;
};

#endif // FOLTEXTFILEDECODER_H
