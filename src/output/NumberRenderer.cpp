/*
 * Forwards safePrintNumber to the inline renderer and instantiates it for the two sinks that other
 * source files can link against.
 */
#include "output/NumberRenderer.h"

template <class Sink>
bool safePrintNumber(Sink& sink, long long value, int base, int width, int precision, int flags)
{
    return qx::renderNumber(sink, value, base, width, precision, flags);
}

template bool safePrintNumber<std::string>(std::string&, long long, int, int, int, int);
template bool safePrintNumber<FixedSizeBuffer>(FixedSizeBuffer&, long long, int, int, int, int);
