// The one exchange between the launcher and its catalog helper (catalogs/),
// the only program of the project that reads the catalogs. Every field is a
// byte string ending in NUL.
//
//   request: the magic; the catalog directory; the catalog names
//            ("perllauncher", "zevoident"), then an empty field; then for
//            each text its context, source text and comment.
//   answer:  the magic; then for each text of the request its translation
//            in the local 8-bit encoding, or an empty field when the
//            catalogs have none.
#pragma once

inline constexpr char catalogProtocolMagic[] = "perllauncher-catalogs 1";

// The helper's file name in <root>/lib/tools (with the executable suffix).
inline constexpr char catalogHelperName[] = "perllauncher-catalogs";
