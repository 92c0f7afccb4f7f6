/** \file
 * qxi18n: every public header of the library. */
#ifndef QXI18N_QXI18N_H
#define QXI18N_QXI18N_H

#include <qxi18n/conversion.h>
#include <qxi18n/dynalib.h>
#include <qxi18n/frame.h>
#include <qxi18n/localeformat.h>
#include <qxi18n/os.h>
#include <qxi18n/output.h>
#include <qxi18n/pattern.h>
#include <qxi18n/text.h>
#include <qxi18n/version.h>

#endif
