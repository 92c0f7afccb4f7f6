// The key type of the per-thread caches, emitted here so that the library
// exports its members.
#include <qxi18n/frame.h>

template class CharPtrWithHash<true, '\0'>;
