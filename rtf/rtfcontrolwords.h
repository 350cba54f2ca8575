#ifndef RTFCONTROLWORDS_H
#define RTFCONTROLWORDS_H

#include <QByteArray>

// The control words the RTF reader knows, each with the family of words its
// handler belongs to. A word is looked up once, by its name; the handlers
// of RTFDocumentReader, RtfTableReader and RtfListReader take the value.
enum class RtfWordFamily {
    Character,
    Paragraph,
    Section,
    Document,
    ParagraphControl,
    Special,
    Destination,
    ColorTable,
    Information,
    Picture,
    Table,
    List,
    Field,
    Annotation,
    SkipGroup,
    CodePage
};

enum class RtfWord {
    // character
    f,
    fs,
    fprq,
    fcharset,
    b,
    i,
    ul,
    ulnone,
    uld,
    uldash,
    ulwave,
    ulOther,
    u,
    uc,
    msub,
    msup,
    super,
    sub,
    nosupersub,
    outl,
    strike,
    striked,
    caps,
    scaps,
    strokewidth,
    strokec,
    strikec,
    // paragraph
    li,
    ri,
    fi,
    lin,
    qc,
    ql,
    qr,
    qj,
    tx,
    tqr,
    tqdec,
    tqc,
    sb,
    sa,
    sl,
    slmulti,
    // section and document
    sectionWord,
    paperw,
    paperh,
    margl,
    margr,
    margt,
    margb,
    documentCount,
    // paragraph control
    par,
    rtlch,
    ltrch,
    plain,
    pard,
    sect,
    line,
    // special characters
    tab,
    lquote,
    rquote,
    ldblquote,
    rdblquote,
    bullet,
    emdash,
    endash,
    emspace,
    enspace,
    qmspace,
    nonBreakingSpace,
    optionalHyphen,
    nonBreakingHyphen,
    // destinations
    colortbl,
    fonttbl,
    headerOrFooter,
    info,
    shppict,
    pict,
    nonshppict,
    listtable,
    // colours
    red,
    green,
    blue,
    cb,
    cf,
    // information
    infoWord,
    // pictures
    pictureSize,
    wmetafile,
    bin,
    posxl,
    posxr,
    posxc,
    NeXTGraphic,
    // tables
    cell,
    nestcell,
    row,
    intbl,
    trowd,
    itap,
    cellx,
    clcbpat,
    clvmgf,
    clvmrg,
    clvertalt,
    clvertalc,
    clvertalb,
    clpadt,
    clpadl,
    clpadb,
    clpadr,
    trpaddt,
    trpaddl,
    trpaddb,
    trpaddr,
    trql,
    trqr,
    trqc,
    brdrw,
    brdrnil,
    brdrcf,
    lastrow,
    nesttableprops,
    // lists
    pn,
    listtext,
    pntext,
    ilvl,
    listname,
    ls,
    listoverridetable,
    list,
    listoverride,
    listlevel,
    listtemplateid,
    listid,
    levelnfc,
    levelnfcn,
    leveltext,
    levelnumbers,
    // fields
    field,
    fldinst,
    fldrslt,
    // annotations and footnotes
    annotation,
    footnote,
    chftn,
    chatn,
    // groups skipped whole
    skipGroup,
    // code pages
    ansicpg,
    ansi,
    mac,
    pc,
    pca,
    deff
};

struct RtfControlWord
{
    RtfWordFamily family;
    RtfWord word;
};

// The word of a name; null for a word the reader does not know.
const RtfControlWord *rtfControlWord(const QByteArray &name);

#endif // RTFCONTROLWORDS_H
