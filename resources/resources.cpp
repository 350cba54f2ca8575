// The compiled-in resources are registered by the files that rcc generates for
// the .qrc files of this folder; this file gives the library a source of its own
// while it has none.
