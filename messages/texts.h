// Every translatable text of the launcher's own lines, with its translation
// context and translator comment, marked so that lupdate finds them. The
// status messages and the short product names are marked where their tables
// are (status_text.cpp, products.cpp).
#pragma once

#include "messages/translatable.h"

// A source text and its translator comment, the pair that LAUNCHER_TEXT3 expands to.
struct SourceText {
    const char* source;
    const char* comment; // "" when the text has none
};

// LAUNCHER_TEXT3 drops its context argument, so the context is stored here a second time; it must
// equal the macro's first argument, because MessageWriter passes this field to the catalogs.
struct MessageText {
    const char* context;
    SourceText text;
};

// Used for the first ambiguity warning of a run; later ones use msgAmbiguousContinuation, which is
// written without the identity label.
inline constexpr MessageText msgAmbiguousOption = {
    "Message", LAUNCHER_TEXT3("Message", "WARNING: Ambiguous option \"%1\", do you mean %2 ?\n",
                                  "%1 and %2 are options")};
inline constexpr MessageText msgAmbiguousContinuation = {
    "Message", LAUNCHER_TEXT3("Message", "                          or do you mean %1 ?\n",
                                  "%1 is an option")};
inline constexpr MessageText msgUnknownOption = {
    "Message", LAUNCHER_TEXT3("Message", "WARNING: Unknown option \"%1\" ignored\n", "%1 is an option")};
inline constexpr MessageText msgCreateProcessFailed = {
    "Message", LAUNCHER_TEXT3("Message", "ERROR: CreateProcess failed!\n", "")};
// %2 is substituted with the system's text as its own bytes; it is not translated again.
inline constexpr MessageText msgCannotStart = {
    "Message", LAUNCHER_TEXT3("Message", "Cannot start \"%1\": %2\n",
                                  "%1 is a program, %2 the system's reason")};
inline constexpr MessageText msgInterpreterNotFound = {
    "Message", LAUNCHER_TEXT3("Message", "Interpreter \"%1\" not found, so the fallback program was tried\n",
                                  "%1 is a path")};
inline constexpr MessageText msgPathTooLong = {
    "Message", LAUNCHER_TEXT3("Message", "ERROR: Path too long for this system: %1\n", "%1 is a path")};
// addMessage only substitutes strings, so the caller turns both numbers into text first.
inline constexpr MessageText msgCommandLineTooLong = {
    "Message", LAUNCHER_TEXT3("Message", "ERROR: Command line too long for this system: %1 characters, at most %2\n",
                              "%1 and %2 are numbers of characters")};
inline constexpr MessageText msgBestFitCharacter = {
    "Message", LAUNCHER_TEXT3("Message",
                              "ERROR: Character %1 at position %2 of the command line would change the arguments "
                              "in the system's code page\n",
                              "%1 is a character such as U+FF02, %2 its position in the command line")};
inline constexpr MessageText msgPrecedingCommandLine = {
    "Message", LAUNCHER_TEXT3("Message", "The preceding command-line caused an error\n", "")};
inline constexpr MessageText msgFollowingCommandLine = {
    "Message", LAUNCHER_TEXT3("Message", "The following command-line caused an error\n", "")};
// Status 10 without argument 0: setting ORLTGT would not help, so the fix
// is the caller's (a shell or PATH always passes the name).
inline constexpr MessageText msgNoProgramName = {
    "Message", LAUNCHER_TEXT3("Message",
                              "Cannot tell which command this is: it was started without argument 0,\n"
                              "  please start it by its path or by its name through PATH",
                              "")};
// The prefix has no trailing space or line feed: errorLine adds the space, then the status message
// and a line feed.
inline constexpr MessageText msgErrorPrefix = {"Message", LAUNCHER_TEXT3("Message", "ERROR:", "")};
// The Info lines have their own context, so translators see them apart from the Message texts.
inline constexpr MessageText msgInfo = {"Info", LAUNCHER_TEXT3("Info", "INFO", "")};
inline constexpr MessageText msgProductVersion = {
    "Info", LAUNCHER_TEXT3("Info", "  Product version   : %1\n", "%1 is the product version")};
inline constexpr MessageText msgCurrentSettings = {
    "Info", LAUNCHER_TEXT3("Info", "  Current settings  :\n", "")};
// The padding puts the colon or equals sign of these three Info lines in the same column; a
// translation that changes the widths loses that alignment.
inline constexpr MessageText msgPathToCmd = {
    "Info", LAUNCHER_TEXT3("Info", "    Path to cmd     = %1\n", "%1 is a path")};
