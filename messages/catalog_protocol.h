// The one exchange between the launcher and its catalog helper (catalogs/),
// the only program of the project that reads the catalogs. Every field is a
// byte string ending in NUL.
//
//   request: the magic; the catalog directory; the catalog names
//            ("perllauncher", "zevoident"), then an empty field; then for
//            each text its context, source text and comment.
//   answer:  the magic; then for each text of the request its translation,
//            or an empty field when the catalogs have none.
//
// Paths and translations are in the exchange's encoding (UTF-8 on Windows,
// the bytes themselves on POSIX; see platform/helper_run.h), so that the two
// programs agree whatever code page each one runs in.
#pragma once

inline constexpr char catalogProtocolMagic[] = "perllauncher-catalogs 1";
