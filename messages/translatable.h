// Marks a text for the catalogs. lupdate reads these two names as Qt's
// QT_TRANSLATE_NOOP3 and QT_TRANSLATE_NOOP (-tr-function-alias, set where
// the catalogs are refreshed), so that the launcher needs no Qt header.
#pragma once

#define LAUNCHER_TEXT3(context, source, comment) {source, comment}
#define LAUNCHER_TEXT(context, source) source
