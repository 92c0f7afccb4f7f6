/** \file
 * Symbol visibility of the qxi18n interface.
 *
 * The library is built with hidden visibility by default; QX_EXPORT marks the
 * declarations that form its interface. QX_INLINE_EXPORT marks a member
 * defined in its header: callers compile it inline, and the library emits an
 * exported copy as well, so that code binding the member by name finds it.
 * QX_EXTERN_C_BEGIN/END enclose the functions that are bound under plain
 * (undecorated) names. QX_STRING_ABI marks the classes whose layout depends on
 * libstdc++'s string ABI. */
#ifndef QXI18N_EXPORT_H
#define QXI18N_EXPORT_H

/** \def QX_EXPORT
 * Marks a declaration as part of the interface: exported from libqxi18n.so. */
#if defined(__GNUC__) || defined(__clang__)
#define QX_EXPORT __attribute__((visibility("default")))
#else
#define QX_EXPORT
#endif

/** \def QX_INLINE_EXPORT
 * Marks a member defined in its header: callers compile it inline, and the
 * library exports a copy as well. */
#if defined(QX_BUILDING_LIBRARY) && (defined(__GNUC__) || defined(__clang__))
#define QX_INLINE_EXPORT QX_EXPORT __attribute__((used))
#else
#define QX_INLINE_EXPORT QX_EXPORT
#endif

#ifdef __cplusplus
#include <cstddef> /* libstdc++'s configuration: which string ABI is in use */
#endif

/** \def QX_STRING_ABI
 * Marks a class that holds a std::string (or a class holding one): with
 * libstdc++'s C++11 string ABI, the default, the class and every symbol of its
 * members carry the ABI tag "cxx11", as libstdc++'s own std::string does. A
 * program built for the old string ABI (-D_GLIBCXX_USE_CXX11_ABI=0), whose
 * std::string has another size and layout, then fails to link against the
 * library instead of corrupting memory when it runs. */
#if defined(__cplusplus) && defined(_GLIBCXX_USE_CXX11_ABI) && _GLIBCXX_USE_CXX11_ABI
#define QX_STRING_ABI __attribute__((abi_tag("cxx11")))
#else
#define QX_STRING_ABI
#endif

#ifdef __cplusplus
/** Opens a block of functions exported under plain (undecorated) names. */
#define QX_EXTERN_C_BEGIN extern "C" {
/** Closes a block opened by QX_EXTERN_C_BEGIN. */
#define QX_EXTERN_C_END }
#else
#define QX_EXTERN_C_BEGIN
#define QX_EXTERN_C_END
#endif

#endif
