// The installation's layout and the product's own names, which the launcher,
// its catalog helper and the command installer all go by.
//
//   <root> (KORVUNDIR)   lib/scripts   the scripts
//                        lib/perl      the Perl library
//                        lib/locale    the message catalogs
//                        lib/tools     the catalog helper
//                        bin/intel/win32  the interpreter, when neither
//                                      ORLEMBIN nor PATH names one
//   <target> (ORLTGT)    cmd/          the commands, the launcher and scripts
//   <interpreter dir>    delivery.mark the product identity
#pragma once

namespace layout {

inline constexpr char libDirectory[] = "lib";
inline constexpr char scriptsDirectory[] = "scripts";
inline constexpr char perlDirectory[] = "perl";
inline constexpr char localeDirectory[] = "locale";
inline constexpr char toolsDirectory[] = "tools";
inline constexpr const char* defaultInterpreterDirectory[] = {"bin", "intel", "win32", nullptr};
// The directory of the commands below the target (any letter case where the
// launcher looks for it).
inline constexpr char cmdDirectory[] = "cmd";

// The suite's interpreter (with the executable suffix).
inline constexpr char interpreterName[] = "Korvunperl";
// What a command NAME runs: the script NAME.pl, or the program NAME_org
// (with the executable suffix) when there is no interpreter.
inline constexpr char scriptExtension[] = ".pl";
inline constexpr char fallbackSuffix[] = "_org";

// The file in the interpreter directory whose first bytes choose the
// product identity.
inline constexpr char deliveryMarkFile[] = "delivery.mark";

// The launcher's own file name in cmd/ (without the executable suffix), its
// catalog's name and the stem of its helper's and the installer's files.
inline constexpr char productName[] = "perllauncher";
// The catalog of the product names.
inline constexpr char identityCatalogName[] = "zevoident";
// The catalog helper's file name in lib/tools (with the executable suffix).
inline constexpr char catalogHelperName[] = "perllauncher-catalogs";

} // namespace layout

// Every launcher binary carries the marker, head, tail and version in one
// piece (launcher/version.h); the command installer puts head and tail
// together only at run time, so that its own binary never carries it.
#define LAUNCHER_MARKER_HEAD "PerlLauncher-Command"
#define LAUNCHER_MARKER_TAIL "-Marker/"
